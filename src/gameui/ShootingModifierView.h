// A shooting panel of the combat analysis: the rows of its family, and for the
// shooter one tally mark per attack, a chance-to-hit bar and a two-line summary.
// A view reads only combats of its own family; for any other it shows nothing.
#pragma once

#include "engine/DrawNode.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gameui/ModifierView.h"
#include "gameui/OddsStrip.h"

#include <memory>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace gamerules
{
class RangedCombat;
}
namespace orders
{
class Order;
}
namespace staticmodel
{
class World;
}

namespace gameui
{

class ModifierRows;

class ShootingModifierView : public ModifierView
{
public:
    engine::ui::Layout* getPanel() const override { return panel_.get(); }
    bool isAttacker() const override { return isAttacker_; }
    float getTextWidth() const override;

    virtual ~ShootingModifierView();
    // Fills and lays out the panel; false (the panel hidden) for a combat of another family.
    // detailsLeft: the panel stands left of its unit, so its texts go on its left.
    bool show(const std::shared_ptr<orders::Order>& order, const gamerules::RangedCombat& combat,
        const staticmodel::World& world, bool detailsLeft);
    void hide();
    // The summary, the details of the active rows and their backgrounds.
    void setShowText(bool show);

    // The chance as the bar and the summary show it: one that is not a number shows as none.
    static float displayChance(float chance);

    const std::vector<engine::Sprite*>& getTallies() const { return odds_.getTallies(); }
    engine::ui::Text* getSummary() const { return odds_.getSummary(); }
    engine::Sprite* getChanceToHitBar() const { return odds_.getChanceToHitBar(); }
    engine::DrawNode* getBackground() const { return background_.get(); }
    bool getDetailsLeft() const { return detailsLeft_; }

protected:
    // What the family's combat gives the tally and the summary.
    struct Odds {
        int attacks = 0;
        float chance = 0;
    };

    ShootingModifierView(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker);
    // The tally's first mark and the background node; called by the family's constructor
    // once its rows exist.
    void finishConstruction();

    // Fills the rows from the combat; false when it is not of the family.
    virtual bool fillRows(const gamerules::RangedCombat& combat, bool detailsLeft, Odds& odds) = 0;
    virtual ModifierRows& rows() = 0;
    virtual const ModifierRows& rows() const = 0;
    // The summary's two lines.
    virtual std::string summaryLine(int attacks, float chance) const = 0;

    art::Frames& frames_;
    bool isAttacker_;
    bool detailsLeft_ = false;
    engine::RefPtr<engine::ui::Layout> panel_;
    OddsStrip odds_;
    engine::RefPtr<engine::DrawNode> background_;
    bool textShown_ = true;
};

} // namespace gameui
