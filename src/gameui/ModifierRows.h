// The rows of a modifier panel (icon, signed amount, explanation), shared by the
// families of shooting rows: the measures taken from the layout, the template rows
// (cloned further down for long modifier lists and kept), the rows the last fill
// showed and their layout from the bottom of the panel up.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class DrawNode;
}

namespace gameui
{

class ModifierRows
{
public:
    // The sheet's frames are sized in texture pixels, the layout in points: the icons are
    // brought to points once, here, and the measures taken in points.
    // referenceFrame: the sheet frame whose size is the icon size. Side names the
    // template controls ("Attacker" or "Defender").
    // controlPrefix goes between the kind and the side in the template names ("Close" for
    // the close-combat panels: "textCloseAttackerModifierAmount0").
    ModifierRows(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker, const char* referenceFrame,
        const char* controlPrefix = "");
    ModifierRows(const ModifierRows&) = delete;
    ModifierRows& operator=(const ModifierRows&) = delete;

    // Places the active rows upwards from margin + base, the first row on top; the
    // details go outside the panel, on the left when detailsLeft. Text backgrounds of the
    // details are drawn into background (when given and drawDetailsBackgrounds).
    void layout(float base, engine::DrawNode* background);
    // The details of the active rows shown or hidden.
    void setDetailsVisible(bool visible);
    // The widest content width among the active details texts.
    float getWidestDetails() const;

    float getIconWidth() const { return iconWidth_; }
    float getIconHeight() const { return iconHeight_; }
    float getRowGap() const { return rowGap_; }
    float getMargin() const { return margin_; }
    float getHeight() const { return height_; }
    float getTextOffset() const { return textOffset_; }
    size_t getTemplateCount() const { return iconSprites_.size(); }
    const std::vector<engine::Sprite*>& getActiveIcons() const { return activeIcons_; }
    const std::vector<engine::ui::Text*>& getActiveAmounts() const { return activeAmounts_; }
    const std::vector<engine::ui::Text*>& getActiveDetails() const { return activeDetails_; }
    engine::ui::Text* getTemplateAmount(size_t i) const
    {
        return i < amountTexts_.size() ? amountTexts_[i].get() : nullptr;
    }
    engine::ui::Text* getTemplateDetails(size_t i) const
    {
        return i < detailsTexts_.size() ? detailsTexts_[i].get() : nullptr;
    }
    engine::Sprite* getTemplateIcon(size_t i) const
    {
        return i < iconSprites_.size() ? iconSprites_[i].get() : nullptr;
    }

protected:
    const char* side() const { return isAttacker_ ? "Attacker" : "Defender"; }
    const char* strengthWord() const { return isAttacker_ ? "Attack" : "Defence"; }
    engine::ui::Text* findText(const std::string& name) const;
    engine::Sprite* findSprite(const std::string& name) const;
    // The sprite of that name brought to points (see toPoints), or null.
    engine::Sprite* findPointSprite(const std::string& name) const;
    // Scales a layout sprite showing a sheet frame so that it stands in points: by the
    // inverse of the art's scale (the content scale). Called once per sprite.
    void toPoints(engine::Sprite* sprite) const;
    bool hasTemplates() const
    {
        return !amountTexts_.empty() && !iconSprites_.empty() && !detailsTexts_.empty();
    }
    // Template row i, cloning the last one a row lower when there are fewer.
    void templateRow(size_t i, engine::Sprite*& icon, engine::ui::Text*& amount, engine::ui::Text*& details);
    void hideTemplatesFrom(size_t first);
    void clearActive();
    void appendActive(engine::Sprite* icon, engine::ui::Text* amount, engine::ui::Text* details);
    // The frame of that name when the cache has it.
    bool setFrameIfExists(engine::Sprite* sprite, const std::string& name) const;
    bool hasFrame(const std::string& name) const;

    engine::RefPtr<engine::ui::Layout> panel_;
    art::Frames& frames_;
    float iconWidth_ = 32;
    float iconHeight_ = 32;
    float rowGap_ = 8;
    float margin_ = 16;
    float height_ = 64;
    float textOffset_ = 0;
    bool isAttacker_;
    bool detailsLeft_ = false;
    // Whether layout draws backgrounds behind the details, and whether they may show.
    bool drawDetailsBackgrounds_ = true;
    bool detailsAlwaysHidden_ = false;
    std::vector<engine::RefPtr<engine::ui::Text>> amountTexts_;
    std::vector<engine::RefPtr<engine::Sprite>> iconSprites_;
    std::vector<engine::RefPtr<engine::ui::Text>> detailsTexts_;
    std::vector<engine::Sprite*> activeIcons_;
    std::vector<engine::ui::Text*> activeAmounts_;
    std::vector<engine::ui::Text*> activeDetails_;
};

} // namespace gameui
