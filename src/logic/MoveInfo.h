// The map facts that movement needs: which hexes lie in a side's zone of
// control. Until the movement rules are built it answers the zone-of-control
// question from the units on the map each time it is asked.
#pragma once

#include <cstdint>

namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace logic
{

class PositionInfo;

class MoveInfo
{
public:
    MoveInfo(state::EntityManager& entities, PositionInfo& positions, scripting::EventManager& events,
        staticmodel::Mod& mod);
    MoveInfo(const MoveInfo&) = delete;
    MoveInfo& operator=(const MoveInfo&) = delete;

    // A side other than the given one has the hex in its zone of control: a
    // unit of that side that exerts one stands next to it (or, for a unit that
    // covers the hexes around it, one hex further out).
    bool isHexInEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const;

private:
    state::EntityManager& entities_;
    PositionInfo& positions_;
    [[maybe_unused]] scripting::EventManager& events_;
    [[maybe_unused]] staticmodel::Mod& mod_;
};

} // namespace logic
