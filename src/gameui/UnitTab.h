// The unit tab of the HUD in mods with action points: the tab buttons of a stack and the
// HUD's extra sprite sheets. No shipped layout has tabs, so the per-selection update is
// empty and the tab command finds no stack to act on.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine
{
class Node;
}
namespace engine::ui
{
class Button;
class ImageView;
class Layout;
class Text;
} // namespace engine::ui
namespace logic
{
class PositionInfo;
}
namespace orders
{
class PossibleOrders;
}
namespace state
{
class EntityManager;
}

namespace gameui
{

class InGameUI;

class UnitTab
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Finds the controls, hides "selectedUnitInfo" and collects the tabs of the unit panel.
    UnitTab(
        state::EntityManager& entities, engine::Node& root, logic::PositionInfo& positionInfo, InGameUI& ui);
    UnitTab(const UnitTab&) = delete;
    UnitTab& operator=(const UnitTab&) = delete;

    // The sheets the tab draws from, added to a scenario load's preload set.
    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame/core-ingame.plist");
        sheets.insert("counters/counters.plist");
    }

    void setPossibleOrders(orders::PossibleOrders* orders) { possibleOrders_ = orders; }
    // Told of every selection; the tab shows nothing of it.
    void setEntity(int32_t) { }
    // The tab command: acts only on a tab entity, which is never set.
    void selectTab(int32_t index);
    // The HUD goes.
    void detach();

    size_t getTabCount() const { return tabs_.size(); }
    uint32_t getTabEntity() const { return tabEntity_; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positionInfo_;
    InGameUI& ui_;
    orders::PossibleOrders* possibleOrders_ = nullptr;
    engine::ui::Layout* panelBack_ = nullptr;
    engine::ui::ImageView* unitPanel_ = nullptr;
    engine::ui::ImageView* unitImage_ = nullptr;
    engine::ui::Text* morale_ = nullptr;
    engine::ui::Button* infoButton_ = nullptr;
    std::vector<std::pair<engine::ui::Button*, engine::ui::ImageView*>> tabs_;
    uint32_t tabEntity_ = kNone;
};

} // namespace gameui
