// A part of the running game that reacts to the life of entities: the entity
// store reaches every system through the system manager when entities are
// cleared, removed or changed in place. Systems are built once at start-up and
// live for the whole run, so nothing is ever deleted through this interface.
#pragma once

#include "state/RemovalReason.h"

#include <cstdint>

namespace systems
{

class System
{
public:
    // The store is being emptied; the components are still there.
    virtual void entitiesCleared() = 0;
    // The entity is about to go; its components can still be read.
    virtual void entityWillBeRemoved(uint32_t, state::RemovalReason) { }
    // The entity and its components are gone.
    virtual void entityRemoved(uint32_t id) = 0;
    // The entity's components were replaced in place.
    virtual void entityMorphed(uint32_t) { }

protected:
    System() = default;
    System(const System&) = default;
    System& operator=(const System&) = default;
    ~System() = default;
};

} // namespace systems
