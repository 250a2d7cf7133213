// One base hex terrain of the mod (open ground, beach, water ...): its tile and
// whether it blocks line of sight.
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <string>

namespace staticmodel
{

class HexTerrain
{
public:
    HexTerrain(bool blocksLineOfSight, std::string tileName, HexTerrainType type);

    bool blocksLineOfSight() const { return blocksLineOfSight_; }
    const std::string& getTileName() const { return tileName_; }
    HexTerrainType getIndex() const { return type_; }
    // True for the record's own type, and for a Blocked record against Water or
    // Impassable: their tiles join with Blocked neighbours.
    bool matches(int32_t terrainIndex) const;

private:
    bool blocksLineOfSight_;
    std::string tileName_;
    HexTerrainType type_;
};

} // namespace staticmodel
