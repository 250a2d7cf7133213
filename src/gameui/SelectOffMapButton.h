// The HUD button that selects the viewing side's units off the map in turn; not drawn
// yet, so it knows of no unit off the map.
#pragma once

#include <cstdint>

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

namespace gameui
{

class PulseValue;

class SelectOffMapButton
{
public:
    SelectOffMapButton(state::EntityManager&, scripting::CommandManager&, logic::EntityInfo&,
        logic::CombatInfo&, scripting::EventManager&, const staticmodel::Mod&, PulseValue&)
    {
    }
    SelectOffMapButton(const SelectOffMapButton&) = delete;
    SelectOffMapButton& operator=(const SelectOffMapButton&) = delete;

    // The off-map unit after the entity; -1 for none.
    int32_t nextOffMapEntity(int32_t) const { return -1; }
    void refresh(int32_t) { }
    void setWorld(const staticmodel::World*) { }
    void setPossibleOrders(orders::PossibleOrders*) { }
    void unload() { }
    void updatePulse() { }
};

} // namespace gameui
