// A static item placed on a world's map (a house, a wreck): where it stands, in
// hex-grid units with its height, and its specification.
#pragma once

#include "t2d/utils/Geometry.h"

namespace staticmodel
{

class StaticItemSpec;

struct StaticItem {
    t2d::utils::Vec3 position;
    // Owned by the static item spec manager, which outlives every world.
    const StaticItemSpec* spec = nullptr;
};

} // namespace staticmodel
