// The army deployer's share of moving a placed unit: its children go along.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>

namespace state
{
class EntityManager;
}

namespace armies
{

// Moves every entity in the entity's child links that has a Position by the
// entity's displacement (newPosition - oldPosition).
void shiftChildPositions(uint32_t entity, t2d::utils::Vec3 oldPosition, t2d::utils::Vec3 newPosition,
    state::EntityManager& entities);

} // namespace armies
