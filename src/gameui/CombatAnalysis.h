// The combat analysis with two modifier panels: before a ranged attack, a charge or a
// melee goes out, a panel beside the attacker and one beside the target tell its odds, each with an arrow
// at its unit, and confirm and cancel take the place of end turn and menu until the
// player confirms (a second tap, the confirm button or key) or cancels.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"

#include <memory>
#include <vector>

namespace core
{
class Config;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace orders
{
class Order;
struct PossibleOrder;
} // namespace orders
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace systems
{
class ReplaySystem;
}

namespace gameui
{

class CameraHandler;
class CloseCombatModifierView;
class EndTurnButton;
class ModifierView;
class ShootingModifierView;

class CombatAnalysis
{
public:
    // screenMargin: panels keep this far from the top and the bottom of the visible area.
    // The off-map button may be null; so may the close views (charges and melees then go
    // at once), but only both together are used.
    CombatAnalysis(std::unique_ptr<ShootingModifierView> attackerView,
        std::unique_ptr<ShootingModifierView> defenderView, std::unique_ptr<CloseCombatModifierView> attackerCloseView,
        std::unique_ptr<CloseCombatModifierView> defenderCloseView, core::Config& config,
        logic::PositionInfo& positionInfo, logic::CombatInfo& combatInfo, logic::EntityInfo& entityInfo,
        const staticmodel::Mod& mod, state::EntityManager& entityManager, CameraHandler& camera,
        engine::Sprite& leftArrow, engine::Sprite& rightArrow, float screenMargin,
        engine::ui::Button* offMapButton, engine::ui::Button& confirmButton, engine::ui::Button& cancelButton,
        EndTurnButton& endTurnButton, engine::ui::Button& mainMenuButton, const staticmodel::World& world,
        systems::ReplaySystem& replaySystem);
    ~CombatAnalysis();
    CombatAnalysis(const CombatAnalysis&) = delete;
    CombatAnalysis& operator=(const CombatAnalysis&) = delete;

    // True when the order now waits for confirmation; false when it should go at once
    // (analysis off, nothing to analyse, or the order shown is tapped again).
    bool show(const std::shared_ptr<orders::PossibleOrder>& order);
    void hide();
    // Places the panels beside their units again (after a camera move).
    void reposition();
    // A tap (map coordinates) inside a shown panel switches the explanatory texts; true
    // when it was taken.
    bool handleTap(engine::Vec2 mapPoint);
    std::shared_ptr<orders::PossibleOrder> getOrder() const { return order_; }
    // Hex-unit x of the outer edges of the texts left and right; 0 when hidden.
    float getLeftExtent() const { return leftExtent_; }
    float getRightExtent() const { return rightExtent_; }
    // HUD panels the analysis must not be drawn under: a panel or its text that would meet
    // one is moved sideways clear of it. Hidden ones are passed over.
    void setCoveringPanels(std::vector<engine::RefPtr<engine::Node>> panels)
    {
        covering_ = std::move(panels);
    }
    // The boxes of the shown panels with their texts, in the panels' parent's coordinates.
    std::vector<engine::Rect> getShownBoxes() const;
    // Charges and melees are analysed only with both close views.
    bool hasCloseCombatViews() const { return attackerCloseView_ && defenderCloseView_; }

    ShootingModifierView& getAttackerView() const { return *attackerView_; }
    ShootingModifierView& getDefenderView() const { return *defenderView_; }
    CloseCombatModifierView* getAttackerCloseView() const { return attackerCloseView_.get(); }
    CloseCombatModifierView* getDefenderCloseView() const { return defenderCloseView_.get(); }
    bool isAttackerPanelLeft() const { return attackerPanelLeft_; }
    bool isDefenderPanelLeft() const { return defenderPanelLeft_; }

private:
    // Between a panel and the texts beside it.
    static constexpr float kTextGap = 6.0f;
    void setControlsVisible(bool visible);
    void onShowTextChanged();
    void place(ModifierView& view, uint32_t entity, bool left);
    // The x that moves the box of a panel (with its text) right or left clear of the covering
    // panels; x itself when none meets it.
    float clearOfCovering(const engine::Node& panel, engine::Rect box, float x, bool right) const;
    // The target of a ranged attack, charge or melee.
    static uint32_t targetOf(const orders::Order& order);
    void hideViews();

    std::unique_ptr<ShootingModifierView> attackerView_;
    std::unique_ptr<ShootingModifierView> defenderView_;
    std::unique_ptr<CloseCombatModifierView> attackerCloseView_;
    std::unique_ptr<CloseCombatModifierView> defenderCloseView_;
    core::Config& config_;
    logic::PositionInfo& positionInfo_;
    logic::CombatInfo& combatInfo_;
    logic::EntityInfo& entityInfo_;
    const staticmodel::Mod& mod_;
    state::EntityManager& entityManager_;
    CameraHandler& camera_;
    engine::RefPtr<engine::Sprite> leftArrow_;
    engine::RefPtr<engine::Sprite> rightArrow_;
    const staticmodel::World& world_;
    EndTurnButton& endTurnButton_;
    systems::ReplaySystem& replaySystem_;
    float screenMargin_;
    std::shared_ptr<orders::PossibleOrder> order_;
    bool attackerPanelLeft_ = false;
    bool defenderPanelLeft_ = false;
    float leftExtent_ = 0;
    float rightExtent_ = 0;
    engine::RefPtr<engine::ui::Button> offMapButton_;
    engine::RefPtr<engine::ui::Button> confirmButton_;
    engine::RefPtr<engine::ui::Button> cancelButton_;
    engine::RefPtr<engine::ui::Button> mainMenuButton_;
    std::vector<engine::RefPtr<engine::Node>> covering_;
};

} // namespace gameui
