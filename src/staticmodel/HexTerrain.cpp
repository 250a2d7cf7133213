/*
 * Holds the data of one base terrain and decides which neighbouring terrain indexes count as the
 * same for joining tiles.
 */
#include "staticmodel/HexTerrain.h"

namespace staticmodel
{

HexTerrain::HexTerrain(bool blocksLineOfSight, std::string tileName, HexTerrainType type)
    : blocksLineOfSight_(blocksLineOfSight)
    , tileName_(std::move(tileName))
    , type_(type)
{
}

bool HexTerrain::matches(int32_t terrainIndex) const
{
    if (terrainIndex == static_cast<int32_t>(type_))
        return true;
    // The rule works one way: a Blocked record matches Water, but a Water record does not match
    // Blocked.
    return type_ == HexTerrainType::Blocked
        && (terrainIndex == static_cast<int32_t>(HexTerrainType::Water)
            || terrainIndex == static_cast<int32_t>(HexTerrainType::Impassable));
}

} // namespace staticmodel
