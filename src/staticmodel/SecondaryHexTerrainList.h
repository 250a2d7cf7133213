// The mod's secondary hex terrains ("secondaryhexterrains" of "data/mod.json"):
// one record for each SecondaryHexTerrainType, defaults for those the file leaves out.
#pragma once

#include "staticmodel/SecondaryHexTerrain.h"

#include <array>
#include <memory>
#include <rapidjson/fwd.h>

namespace staticmodel
{

class InterpenetrationTypeList;

class SecondaryHexTerrainList
{
public:
    static constexpr size_t COUNT = kSecondaryHexTerrainTypeNames.size();

    // Throws ModDataError when the value breaks the list's structure.
    SecondaryHexTerrainList(
        const rapidjson::Value& value, const InterpenetrationTypeList& interpenetrationTypes);

    // Null for an index outside the types.
    const SecondaryHexTerrain* get(int32_t index) const;

private:
    std::array<std::unique_ptr<SecondaryHexTerrain>, COUNT> records_;
};

} // namespace staticmodel
