// Holds the systems in registration order and passes each notification of the
// entity store to all of them in that order.
#pragma once

#include "state/RemovalReason.h"

#include <cstdint>
#include <vector>

namespace state
{
class EntityManager;
}

namespace systems
{

class System;

class SystemManager
{
public:
    SystemManager() = default;
    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    // Not owned; a system registered twice hears everything twice.
    void addSystem(System& system);
    // Forgets every registration of the system: for a system that goes before the manager.
    void removeSystem(System& system);
    void setEntityManager(state::EntityManager& entities);

    void entitiesCleared();
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason);
    void entityRemoved(uint32_t id);
    void entityMorphed(uint32_t id);

private:
    std::vector<System*> systems_;
    state::EntityManager* entities_ = nullptr;
};

} // namespace systems
