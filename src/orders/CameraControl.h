// What the order dispatcher asks of the map camera, so that a watching player
// sees a computer or remote move before it happens. The in-game camera
// handler implements it; a headless game has none.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <vector>

namespace orders
{

class CameraControl
{
public:
    // The map position lies inside the visible area.
    virtual bool isOnScreen(t2d::utils::Vec2 position) const = 0;
    // The camera centre nearest to the current one that shows every position
    // with at least margin hex units to spare.
    virtual t2d::utils::Vec2 centreToShow(
        const std::vector<t2d::utils::Vec2>& positions, float margin) const = 0;
    // Starts moving the camera of that side's player towards the position.
    virtual void moveCamera(uint32_t side, t2d::utils::Vec2 position) = 0;
    // A camera move is under way.
    virtual bool hasTarget() const = 0;

protected:
    CameraControl() = default;
    CameraControl(const CameraControl&) = default;
    CameraControl& operator=(const CameraControl&) = default;
    ~CameraControl() = default;
};

} // namespace orders
