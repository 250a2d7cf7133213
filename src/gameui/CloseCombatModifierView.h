// A close-combat panel of the combat analysis, beside the attacker or the defender of a
// charge or a melee: the side's rows, and below them (for both sides, since both
// strike) one tally mark per attack, the chance bar and a two-line summary.
#pragma once

#include "engine/DrawNode.h"
#include "engine/Ref.h"
#include "engine/ui/Layout.h"
#include "gameui/CloseCombatModifierRows.h"
#include "gameui/ModifierView.h"
#include "gameui/OddsStrip.h"

#include <memory>
#include <string>

namespace gamerules
{
class CloseCombat;
}
namespace orders
{
class Order;
}
namespace staticmodel
{
class Mod;
class TroopList;
class World;
} // namespace staticmodel

namespace gameui
{

class CloseCombatModifierView : public ModifierView
{
public:
    CloseCombatModifierView(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker,
        const staticmodel::TroopList& troops, const staticmodel::Mod& mod);
    ~CloseCombatModifierView();
    CloseCombatModifierView(const CloseCombatModifierView&) = delete;
    CloseCombatModifierView& operator=(const CloseCombatModifierView&) = delete;

    engine::ui::Layout* getPanel() const override { return panel_.get(); }
    bool isAttacker() const override { return isAttacker_; }
    float getTextWidth() const override;

    // Fills and lays out the panel; false (the panel hidden) when the HUD lacks a control
    // the rows need. detailsLeft: the panel stands left of its unit, its texts go left.
    bool show(const std::shared_ptr<orders::Order>& order, const gamerules::CloseCombat& combat,
        const staticmodel::World& world, bool detailsLeft);
    void hide();
    // The summary, the details of the active rows and their backgrounds.
    void setShowText(bool show);

    // The two lines under the marks, through the translated formats.
    static std::string summaryText(int attacks, float chance);

    const CloseCombatModifierRows& getRows() const { return rows_; }
    const std::vector<engine::Sprite*>& getTallies() const { return odds_.getTallies(); }
    engine::ui::Text* getSummary() const { return odds_.getSummary(); }
    engine::Sprite* getChanceToHitBar() const { return odds_.getChanceToHitBar(); }
    engine::DrawNode* getBackground() const { return background_.get(); }
    bool getDetailsLeft() const { return detailsLeft_; }

private:
    bool isAttacker_;
    bool detailsLeft_ = false;
    engine::RefPtr<engine::ui::Layout> panel_;
    CloseCombatModifierRows rows_;
    OddsStrip odds_;
    engine::RefPtr<engine::DrawNode> background_;
};

} // namespace gameui
