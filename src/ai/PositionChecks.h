// What the computer player asks about where a unit stands: on a control point,
// in a defensive position, and how good a hex is to defend in.
#pragma once

#include <cstdint>

namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class World;
}

namespace ai
{

// Some entity in the unit's hex is a control point worth victory points.
bool isOnControlPoint(uint32_t entity, logic::PositionInfo& positions);

// The unit has a tank or Napoleonic defence and its hex is worth defending (false off the map).
bool isInDefensivePosition(uint32_t entity, logic::PositionInfo& positions,
    const state::EntityManager& entities, const staticmodel::World& world);

// How well the hex covers the unit: the best cover of the entities in it (hard
// cover for an armoured unit, soft cover for any other); when none covers, 2
// behind a wall or palisade on any of its sides, else 0.
int32_t defensiveValueOf(uint32_t entity, int32_t hexIndex, logic::PositionInfo& positions,
    const state::EntityManager& entities, const staticmodel::World& world);

// The unit has a TankDefence component with its armoured flag set.
bool isArmoured(const state::EntityManager& entities, uint32_t entity);

} // namespace ai
