// The army deployer's share of moving a placed unit: its children go along.
#pragma once

#include "engine/Math.h"

#include <cstdint>

namespace state
{
class EntityManager;
}

namespace armies
{

// Moves every entity in the entity's child links that has a Position by the
// entity's displacement (newPosition - oldPosition).
void shiftChildPositions(
    uint32_t entity, engine::Vec3 oldPosition, engine::Vec3 newPosition, state::EntityManager& entities);

} // namespace armies
