#include "systems/SystemManager.h"

#include "systems/System.h"

namespace systems
{

void SystemManager::addSystem(System& system)
{
    systems_.push_back(&system);
}

void SystemManager::removeSystem(System& system)
{
    std::erase(systems_, &system);
}

void SystemManager::setEntityManager(state::EntityManager& entities)
{
    entities_ = &entities;
}

// Indexed loops: a system may register nothing during a broadcast, but a nested
// broadcast (a removal inside a removal) runs to completion inside the outer one.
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

void SystemManager::entityMorphed(uint32_t id)
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->entityMorphed(id);
}

} // namespace systems
