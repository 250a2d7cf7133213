// The ground height of a hex's flat top at one elevation level: what the height
// function gives at a hex's centre, where no slope has begun. The world computes
// every hex's height with it when it builds the map.
#pragma once

#include <cstdint>

namespace staticmodel
{

struct HeightHelper;

// In world units (times the hill height), the same bits as getTerrainHeight at the
// centre of a hex of that elevation.
float getLevelHeight(const HeightHelper& helper, int32_t elevation);

} // namespace staticmodel
