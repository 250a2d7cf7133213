// Where a point of the map (hex-grid units, z the height) lies on the drawn map, and the
// drawing order of nodes placed there: the effects and floating texts share the rule of
// the unit sprites.
#pragma once

#include "engine/Math.h"
#include "staticmodel/Mod.h"

#include <cmath>

namespace art
{

// (round(s.x x), round(s.y (y + z e))), halves to even.
inline engine::Vec2 mapPosition(const staticmodel::Mod& mod, const engine::Vec3& point)
{
    const engine::Vec2 spacing = mod.getHexSpacing();
    return engine::Vec2(std::nearbyint(spacing.x * point.x),
        std::nearbyint(spacing.y * (point.y + point.z * mod.getHeightProjection())));
}

// Further down the map is drawn in front. Points far off any map keep to the range of int.
inline int mapDepthOrder(const staticmodel::Mod& mod, const engine::Vec3& point)
{
    const float order = (point.y - point.z) * -mod.getHexSpacing().y;
    if (!(order > -2.0e9f))
        return order < 0.0f ? -2000000000 : 0;
    return order < 2.0e9f ? static_cast<int>(order) : 2000000000;
}

} // namespace art
