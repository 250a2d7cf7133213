// What the order dispatcher asks of the map camera, so that a watching player
// sees a computer or remote move before it happens. The in-game camera
// handler implements it; a headless game has none.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace orders
{

class CameraControl
{
public:
    // The map position lies inside the visible area.
    virtual bool isOnScreen(engine::Vec2 position) const = 0;
    // The camera centre nearest to the current one that shows every position
    // with at least margin hex units to spare.
    virtual engine::Vec2 centreToShow(const std::vector<engine::Vec2>& positions, float margin) const = 0;
    // Starts moving the camera of that side's player towards the position.
    virtual void moveCamera(uint32_t side, engine::Vec2 position) = 0;
    // A camera move is under way.
    virtual bool hasTarget() const = 0;

protected:
    CameraControl() = default;
    CameraControl(const CameraControl&) = default;
    CameraControl& operator=(const CameraControl&) = default;
    ~CameraControl() = default;
};

} // namespace orders
