// The facing a path step hands to the movement rules.
#pragma once

#include "staticmodel/Hex.h"

namespace gamerules
{

// The facing from one hex towards the other. A neighbour's centre lies in the
// middle of the facing sector of its direction, so a step's facing is its
// direction and the angle is only worked out for a hex that is no neighbour.
inline int hexPathStepFacing(const staticmodel::Hex& from, const staticmodel::Hex& to)
{
    const int direction = from.getDirectionOf(&to);
    return direction >= 0 ? direction : from.getFacingTowards(&to);
}

} // namespace gamerules
