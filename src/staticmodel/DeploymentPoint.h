// A point of a world where units of an alliance enter or deploy, with the facing
// they take; the deployment system and the army deployer pick them by name.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <string>

namespace staticmodel
{

struct DeploymentPoint {
    int32_t id = -1;
    std::string name;
    t2d::utils::Vec3 position;
    t2d::utils::Vec2 facing { 0.0f, 1.0f };
    int32_t alliance = -1;
};

} // namespace staticmodel
