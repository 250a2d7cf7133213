// What a behaviour node's update answers. Running and Succeeded keep the unit
// active; Idle and Failed end its action.
#pragma once

#include <cstdint>

namespace behaviours
{

enum class NodeStatus : int32_t {
    // Nothing to do here.
    Idle = 0,
    // Mid-work: the node is updated again next step.
    Running = 1,
    Succeeded = 2,
    // Did not apply, or was refused.
    Failed = 3,
};

} // namespace behaviours
