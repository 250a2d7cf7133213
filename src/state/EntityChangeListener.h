// What the entity store tells the position index: that positions may have changed
// (an entity was made, removed or changed), so the per-hex lists must be rebuilt.
// Declared here so the store needs nothing of the rule layer above it.
#pragma once

namespace state
{

class EntityChangeListener
{
public:
    virtual ~EntityChangeListener() = default;
    // The next question about positions must rebuild what it knows from the store.
    virtual void invalidate() = 0;
};

} // namespace state
