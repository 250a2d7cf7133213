// What the script commands "moveCamera" and "moveCameraToUnit" ask of the map camera; the
// in-game camera handler implements it, so scripts move a side's view without knowing the
// interface, and a game without one (headless) ignores the moves.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>

namespace scripting
{

class CameraMover
{
public:
    // Starts moving that side's view towards the centre, in hex units.
    virtual void moveCamera(uint32_t side, t2d::utils::Vec2 centre) = 0;

protected:
    CameraMover() = default;
    CameraMover(const CameraMover&) = default;
    CameraMover& operator=(const CameraMover&) = default;
    ~CameraMover() = default;
};

} // namespace scripting
