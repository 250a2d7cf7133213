// What the entity store tells the position index: that positions may have changed
// (an entity was made, removed or changed), so the per-hex lists must be rebuilt,
// or that one entity's Position was handed out to be written.
// Declared here so the store needs nothing of the rule layer above it.
// Beside it, what a system that steps only the entities something changed is told,
// and what the systems hear of entities going and changing blueprint.
#pragma once

#include "state/RemovalReason.h"

#include <cstdint>

namespace state
{

class EntityChangeListener
{
public:
    virtual ~EntityChangeListener() = default;
    // The next question about positions must rebuild what it knows from the store.
    virtual void invalidate() = 0;
    // The entity's Position was handed out writable, so it may have moved.
    virtual void positionTouched(uint32_t) {}
};

// Told of every component of one type that the store hands out writable or
// receives, so its holder may have changed it: a system that passes over
// entities whose last step did nothing wakes them again from this.
class ComponentWriteWatch
{
public:
    virtual ~ComponentWriteWatch() = default;
    virtual void componentTouched(uint32_t id) = 0;
    // The entity received a component of the type.
    virtual void componentAdded(uint32_t id) { componentTouched(id); }
};

// What the entity store tells the systems (systems::SystemManager passes it on to
// each): an entity is about to go, has gone, every entity went, an entity morphed.
class EntityLifecycleListener
{
public:
    virtual ~EntityLifecycleListener() = default;
    virtual void entitiesCleared() = 0;
    virtual void entityWillBeRemoved(uint32_t id, RemovalReason reason) = 0;
    virtual void entityRemoved(uint32_t id) = 0;
    virtual void entityMorphed(uint32_t id) = 0;
};

} // namespace state
