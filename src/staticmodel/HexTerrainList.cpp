#include "staticmodel/HexTerrainList.h"

#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{
const char* const HEX_TERRAIN_KEY = "hexterrains";
}

HexTerrainList::HexTerrainList(const rapidjson::Value& value)
{
    requireArray(value, HEX_TERRAIN_KEY);
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        std::string where = elementPath(HEX_TERRAIN_KEY, i);
        const rapidjson::Value& element = requireObject(value[i], where);
        std::string tileName = requireString(element, "tilename", where);
        bool blocks = optionalBool(element, "blocksLineOfSight", where, false);
        // Records past the last type are checked like the others but not kept.
        if (i < COUNT)
            records_[i]
                = std::make_unique<HexTerrain>(blocks, std::move(tileName), static_cast<HexTerrainType>(i));
    }
    // Hexes and the drawing expect a record for every type.
    if (value.Size() < COUNT)
        failModData(HEX_TERRAIN_KEY,
            "needs " + std::to_string(COUNT) + " records, one per terrain type, but has "
                + std::to_string(value.Size()));
}

const HexTerrain* HexTerrainList::get(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= COUNT)
        return nullptr;
    return records_[static_cast<size_t>(index)].get();
}

} // namespace staticmodel
