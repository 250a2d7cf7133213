// The mod's base hex terrains ("hexterrains" of "data/mod.json"): one record
// for each HexTerrainType, which hexes and the map drawing look up by type.
#pragma once

#include "staticmodel/HexTerrain.h"

#include <array>
#include <memory>
#include <rapidjson/fwd.h>

namespace staticmodel
{

class HexTerrainList
{
public:
    static constexpr size_t COUNT = kHexTerrainTypeNames.size();

    // Throws ModDataError when the value is no array of valid records or holds
    // fewer records than there are terrain types.
    explicit HexTerrainList(const rapidjson::Value& value);

    // Null for an index outside the types.
    const HexTerrain* get(int32_t index) const;

private:
    std::array<std::unique_ptr<HexTerrain>, COUNT> records_;
};

} // namespace staticmodel
