// The HUD panel through which the local player places units that are not yet on the map:
// in the deployment before the game starts, and for reinforcements during play. It lists
// the local side's deployable units by blueprint (name, number still to place, cost,
// picture), selects them and ends the deployment through the player's possible orders;
// placing a unit on a hex is the ordinary tap's work.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace core
{
class PlayerManager;
}
namespace components
{
class TurnCounterComponent;
}
namespace engine
{
class Node;
class Ref;
namespace ui
{
class Button;
class CheckBox;
class ImageView;
class Layout;
class ListView;
} // namespace ui
} // namespace engine
namespace logic
{
class PositionInfo;
}
namespace orders
{
class PossibleOrders;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}

namespace gameui
{

class HexHighlightLayer;
class InGameUI;

// One row of the list: the deployable units of one blueprint, and those of them that
// stand on no hex yet.
struct DeploymentGroup {
    std::string key;
    // The name the row shows when no blueprint backs it (a unit whose blueprint is missing).
    std::string fallbackName;
    std::vector<uint32_t> units;
    std::vector<uint32_t> undeployed;
};

class DeploymentView
{
public:
    // imageFolder: the sprite folder of the unit pictures (the mod's deployment preview texture).
    DeploymentView(state::EntityManager& entities, scripting::EventManager& events,
        logic::PositionInfo& positions, const std::string& imageFolder, core::PlayerManager& players);
    ~DeploymentView();
    DeploymentView(const DeploymentView&) = delete;
    DeploymentView& operator=(const DeploymentView&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets);

    void setInGameUI(InGameUI* ui) { inGameUI_ = ui; }
    InGameUI* getInGameUI() const { return inGameUI_; }
    // Neither setter redraws anything.
    void setHighlightLayer(HexHighlightLayer* layer) { highlightLayer_ = layer; }
    void setLocalPlayer(orders::PossibleOrders* player) { localPlayer_ = player; }

    // The deployment list (or none) and the HUD root: finds the panel's controls under the
    // list's topmost ancestor (the root without a list), hides the panel, and opens the
    // deployment when one is running.
    void init(engine::ui::ListView* list, engine::Node* root);
    void setPanelVisible(bool visible);
    bool isPanelVisible() const;
    // The bottom edge of the panel in its parent (0 without a panel).
    float getPanelBottom() const;

    void enterDeployment(uint32_t side);
    void startTurn();
    // "addReinforcement": shows or hides the list while a deployment is open in play.
    void toggleReinforcements();
    // -1 hides the panel and the reinforcement button; other ids change nothing.
    void entitySelected(int32_t entity);
    // False while a unit that must deploy is still off the map.
    bool canEndDeployment() const;
    // Issues the end of the phase (or of this side's deployment); true only when an order
    // was issued, and only then are the panel hidden and the rows forgotten.
    bool endDeployment();
    // The HUD is unloaded: forgets the controls, the rows, the highlight layer and the player.
    void reset();
    void rebuildList();

    // A row was touched (the list's rows call this).
    void onRowTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // For the HUD and its tests.
    const std::vector<std::vector<uint32_t>>& getRowUnits() const { return rowUnits_; }
    const std::vector<std::vector<uint32_t>>& getRowUndeployed() const { return rowUndeployed_; }
    int32_t getSelectedRow() const { return selectedRow_; }
    bool isReinforcementShown() const { return reinforcementShown_; }
    engine::ui::ListView* getList() const { return list_.get(); }

private:
    const components::TurnCounterComponent* turnCounter() const;
    // The groups of the local side's units that may deploy now, sorted by key.
    std::vector<DeploymentGroup> collectGroups() const;
    void hideReinforcementButton();
    void fillRow(engine::ui::Widget& row, const DeploymentGroup& group, bool pregame);

    state::EntityManager& entities_;
    scripting::EventManager& events_;
    logic::PositionInfo& positions_;
    core::PlayerManager& players_;
    std::string imageFolder_;

    // Held, so that a HUD closed before reset leaves nothing dangling.
    engine::RefPtr<engine::ui::ListView> list_;
    engine::RefPtr<engine::ui::ImageView> panel_;
    engine::RefPtr<engine::ui::Layout> templateRow_;
    engine::RefPtr<engine::ui::Button> endDeploymentButton_;
    engine::RefPtr<engine::ui::Button> reinforcementButton_;
    engine::RefPtr<engine::ui::CheckBox> includeLeaderCheckBox_;

    HexHighlightLayer* highlightLayer_ = nullptr;
    orders::PossibleOrders* localPlayer_ = nullptr;
    InGameUI* inGameUI_ = nullptr;

    std::vector<std::vector<uint32_t>> rowUnits_;
    std::vector<std::vector<uint32_t>> rowUndeployed_;
    int32_t selectedRow_ = -1;
    bool panelShown_ = false;
    bool reinforcementShown_ = false;
};

} // namespace gameui
