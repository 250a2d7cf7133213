/*
 * Keeps the registered systems sorted by slot and passes each notification to them from front to
 * back. The pointers and the slots sit in two parallel vectors that must change together at the
 * same index, since the place found among the slots is where the pointer goes. Adding and removing
 * also keep the remembered static draw system current, and a scenario load hands it the drawn map
 * after the broadcast.
 */
#include "systems/SystemManager.h"

#include "systems/System.h"

#include <algorithm>

namespace systems
{

void SystemManager::addSystem(System& system, SystemSlot slot)
{
    // Finds the first slot greater than the new one, so equal slots keep the order they were added
    // in: Draw added to Move, Draw, Last goes to index 2.
    const auto at = std::upper_bound(slots_.begin(), slots_.end(), slot);
    // Worked out before the insert below, which invalidates the iterator.
    const auto index = at - slots_.begin();
    slots_.insert(at, slot);
    systems_.insert(systems_.begin() + index, &system);
    if (drawing::StaticDrawSystem* staticDraw = asStaticDrawSystem(system))
        staticDraw_ = staticDraw;
}

void SystemManager::removeSystem(System& system)
{
    // Backwards, so an erase shifts only entries already checked and a system registered twice
    // loses both.
    for (size_t i = systems_.size(); i-- > 0;) {
        if (systems_[i] != &system)
            continue;
        systems_.erase(systems_.begin() + static_cast<std::ptrdiff_t>(i));
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Both sides are null when another kind of system goes and none is remembered; the second test
    // skips the search then.
    if (asStaticDrawSystem(system) == staticDraw_ && staticDraw_) {
        // The last static draw system still registered takes over, if any.
        staticDraw_ = nullptr;
        for (System* other : systems_)
            if (drawing::StaticDrawSystem* staticDraw = asStaticDrawSystem(*other))
                staticDraw_ = staticDraw;
    }
}

void SystemManager::setEntityManager(state::EntityManager& entities)
{
    entities_ = &entities;
}

// Indexed loops over the size at each turn: a system may cause a nested
// broadcast (a removal inside a step), which runs to its end inside the outer one.
void SystemManager::update(bool moreStepsFollow, float dt)
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->update(moreStepsFollow, dt);
}

void SystemManager::entitiesCleared()
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->entitiesCleared();
}

void SystemManager::entityWillBeRemoved(uint32_t id, state::RemovalReason reason)
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->entityWillBeRemoved(id, reason);
}

void SystemManager::entityRemoved(uint32_t id)
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->entityRemoved(id);
}

void SystemManager::scenarioLoaded(
    const staticmodel::World& world, staticview::WorldRepresentation* representation)
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->scenarioLoaded(world);
    if (staticDraw_)
        handOverRepresentation(*staticDraw_, representation);
}

void SystemManager::stateOnlyLoaded()
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->stateOnlyLoaded();
}

void SystemManager::unloaded()
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->unloaded();
}

void SystemManager::collectSpriteSheets(std::set<std::string>& sheets)
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->collectSpriteSheets(sheets);
}

void SystemManager::entityMorphed(uint32_t id)
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->entityMorphed(id);
}

} // namespace systems
