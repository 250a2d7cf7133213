// The HUD button that selects the local side's ready off-map support in turn (air strikes,
// paratroopers, naval bombardment, drones, artillery): shown while the side phases and has
// such a unit ready, dressed for the first ready one. Its highlight blinks with the pulse
// when the status line says only off-map units are left to act.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <string>

namespace logic
{
class CombatInfo;
class EntityInfo;
} // namespace logic
namespace orders
{
class PossibleOrders;
}
namespace scripting
{
class CommandManager;
class EventManager;
} // namespace scripting
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace menuui
{
class TooltipCollection;
}

namespace gameui
{

class PulseValue;

class SelectOffMapButton
{
public:
    static constexpr int32_t kNone = -1;

    // The kind of support a unit gives: its picture (after the overlay-buttons folder) and tooltip.
    struct Kind {
        const char* image;
        const char* tooltip;
    };

    // Listens for spawned units, which may be ready at once.
    SelectOffMapButton(state::EntityManager& entities, scripting::CommandManager& commands,
        logic::EntityInfo& entityInfo, logic::CombatInfo& combatInfo, scripting::EventManager& events,
        const staticmodel::Mod& mod, PulseValue& pulse);
    ~SelectOffMapButton();
    SelectOffMapButton(const SelectOffMapButton&) = delete;
    SelectOffMapButton& operator=(const SelectOffMapButton&) = delete;

    // Either control may be missing.
    void setControls(
        engine::ui::Button* button, engine::Sprite* highlight, menuui::TooltipCollection* tooltips);
    void setPossibleOrders(orders::PossibleOrders* player);
    // Both at once, as a load hands them over: each alone would refresh through the other's
    // freed predecessor.
    void setGame(orders::PossibleOrders* player, const staticmodel::World* world);
    void setWorld(const staticmodel::World* world);
    void unload();
    // Shows the button for the first ready unit other than leftOut (-1: none).
    void refresh(int32_t leftOut);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    void updatePulse();
    // The ready unit after current in the store's order, wrapping; the first ready one when
    // current is not ready; -1 when none is.
    int32_t nextOffMapEntity(int32_t current) const;
    bool isReady(uint32_t entity) const;
    Kind kindOf(uint32_t entity) const;

    engine::ui::Button* getButton() const { return button_.get(); }
    engine::Sprite* getHighlight() const { return highlight_.get(); }

private:
    bool highlighted_ = false;
    const staticmodel::Mod& mod_;
    engine::RefPtr<engine::ui::Button> button_;
    engine::RefPtr<engine::Sprite> highlight_;
    state::EntityManager& entities_;
    orders::PossibleOrders* player_ = nullptr;
    logic::EntityInfo& entityInfo_;
    logic::CombatInfo& combatInfo_;
    scripting::EventManager& events_;
    PulseValue& pulse_;
    const staticmodel::World* world_ = nullptr;
    menuui::TooltipCollection* tooltips_ = nullptr;
};

} // namespace gameui
