// The removal cascade every caller that kills a unit goes through: loss
// counting, the destruction events, the children that go with the unit (or a
// leader that survives it) and the container left empty by its death.
#pragma once

#include <cstdint>

namespace scripting
{
class EventManager;
}
namespace state
{

class EntityManager;

// destroyer: the entity that caused it, or 4294967295. leadersMaySurvive: only
// a projectile's hit lets a mobile leader child escape its parent's end.
void destroyEntityWithChildren(uint32_t entity, uint32_t destroyer, EntityManager& entities,
    scripting::EventManager& events, bool leadersMaySurvive);
// Adds the entity to its side's losses, unless it is uncounted.
void recordLoss(uint32_t entity, EntityManager& entities);

} // namespace state
