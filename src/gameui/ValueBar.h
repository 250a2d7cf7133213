// One stat row of the Space-era unit and weapon panels: a title, a value text, two
// optional pictures and, for bar rows, a segmented bar cropped to the value. Kept by
// value in the panels' row lists; the widgets belong to the window layout.
#pragma once

#include "staticmodel/StatDisplayTypes.h"

#include <string>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
class Sprite;
namespace ui
{
class ImageView;
class Text;
} // namespace ui
} // namespace engine
namespace menuui
{
class TooltipCollection;
}

namespace gameui
{

class ValueBar
{
public:
    // Finds "txtTitle", "txt", "iconTitle" and "icon" under the row; a Bar row with an
    // "icon" gets the bar "core-ingame/valuebar_<n>_<n>.png" and its "_alternate" below it.
    ValueBar(engine::Node* row, art::Frames& frames, bool capitals, int segments,
        menuui::TooltipCollection& tooltips, const staticmodel::StatDisplayEntry& entry);

    staticmodel::StatType getStatType() const { return type_; }
    staticmodel::StatDisplayEntry getDisplayType() const { return entry_; }

    void setValue(const std::string& title, const std::string& tooltip, float value, float maximum);
    // Bar rows crop the bars to value / maximum (an unusable fraction shows an empty bar);
    // other rows print the value with three significant digits.
    void setBars(
        const std::string& title, const std::string& tooltip, float value, float alternate, float maximum);
    void setText(const std::string& title, const std::string& titleTooltip, const std::string& value,
        const std::string& valueTooltip);
    void setIcon(const std::string& frameName, const std::string& tooltip);
    // Each control shows only with something to show; pictures are sheet frames.
    void setContent(const std::string& title, const std::string& titlePicture,
        const std::string& titleTooltip, const std::string& value, const std::string& valuePicture,
        const std::string& valueTooltip);
    void hide();

    engine::Node* getRow() const { return row_; }
    engine::ui::Text* getTitleText() const { return txtTitle_; }
    engine::ui::Text* getValueText() const { return txt_; }
    engine::ui::ImageView* getTitleIcon() const { return iconTitle_; }
    engine::ui::ImageView* getIcon() const { return icon_; }
    engine::Sprite* getBar() const { return bar_; }
    engine::Sprite* getAlternateBar() const { return alternateBar_; }

    // The fraction of its icon a bar fills: 0 for NaN, a negative value or no maximum,
    // at most 1 so that a crop never reaches past the bar's picture.
    static float barFraction(float value, float maximum);
    // ASCII letters upper-cased, byte by byte: the same on every locale.
    static std::string upperCase(const std::string& text);

private:
    std::string cased(const std::string& text) const;
    void cropBar(engine::Sprite* bar, float fraction) const;

    art::Frames* frames_;
    menuui::TooltipCollection* tooltips_;
    engine::Sprite* bar_ = nullptr;
    engine::Sprite* alternateBar_ = nullptr;
    bool capitals_;
    engine::ui::Text* txtTitle_ = nullptr;
    engine::ui::Text* txt_ = nullptr;
    engine::ui::ImageView* iconTitle_ = nullptr;
    engine::ui::ImageView* icon_ = nullptr;
    engine::Node* row_;
    staticmodel::StatDisplayEntry entry_;
    staticmodel::StatType type_;
};

} // namespace gameui
