// What the entity store tells the position index: that positions may have changed
// (an entity was made, removed or changed), so the per-hex lists must be rebuilt,
// or that one entity's Position was handed out to be written.
// Declared here so the store needs nothing of the rule layer above it.
#pragma once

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

} // namespace state
