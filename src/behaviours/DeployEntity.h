// Putting a unit on a hex of the map: the one way both a deployment order and
// an arriving reinforcement enter the map, so that the position, the facing,
// the deployed flag, the drawing and the Deployment event always go together.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>

namespace logic
{
class EntityInfo;
class PositionInfo;
} // namespace logic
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
class World;
}

namespace behaviours
{

// Puts the entity at the centre of the hex at the ground height there, turns it
// to the facing when setFacing is on, takes it off a carrier it rode in, moves
// its linked children along, marks it deployed and its drawing changed, and
// raises Deployment (entity, hex). False, with nothing changed, when the entity
// has no Position or the hex is not on the map.
bool deployEntityToHex(uint32_t entity, int32_t hexIndex, state::EntityManager& entities,
    const staticmodel::World& world, scripting::EventManager& events, bool setFacing, t2d::utils::Vec2 facing,
    logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo);

// Moves every entity in the entity's child links by the entity's displacement
// from the old position to the new one.
void moveLinkedChildren(uint32_t entity, t2d::utils::Vec3 oldPosition, t2d::utils::Vec3 newPosition,
    state::EntityManager& entities);

} // namespace behaviours
