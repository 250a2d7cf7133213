// What a behaviour node leaves for the end of the step, when no tree runs: a tree to
// swap in, an entity to destroy, an event to raise. Declared here so that the nodes
// need nothing of the systems; systems::BehaviourTreeSystem, which runs the trees,
// carries them out.
#pragma once

#include <cstdint>
#include <memory>

namespace components
{
class BehaviourTreeComponent;
}
namespace scripting
{
struct EventData;
}

namespace behaviours
{

class EndOfStepQueue
{
public:
    // The component replaces the entity's at the end of the first step in
    // which the entity is not active; a different one scheduled before is dropped.
    virtual void replaceTree(uint32_t entity, std::unique_ptr<components::BehaviourTreeComponent> component)
        = 0;
    // Destroys the entity with its children at the end of the step.
    virtual void scheduleDestroy(uint32_t entity, uint32_t destroyer) = 0;
    // Raises the event at the end of the step. Shared, so that the record of
    // its own type is freed (events have no virtual destructor).
    virtual void queueEvent(std::shared_ptr<const scripting::EventData> event) = 0;

protected:
    EndOfStepQueue() = default;
    EndOfStepQueue(const EndOfStepQueue&) = default;
    EndOfStepQueue& operator=(const EndOfStepQueue&) = default;
    ~EndOfStepQueue() = default;
};

} // namespace behaviours
