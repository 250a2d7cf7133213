// The mod's hex-side terrains ("hexsideterrains" of "data/mod.json"): one record
// for each HexSideTerrainType, defaults for those the file leaves out.
#pragma once

#include "staticmodel/HexSideTerrain.h"

#include <array>
#include <memory>
#include <rapidjson/fwd.h>
#include <vector>

namespace staticmodel
{

class InterpenetrationTypeList;

class HexSideTerrainList
{
public:
    static constexpr size_t COUNT = kHexSideTerrainTypeNames.size();

    // Throws ModDataError when the value breaks the list's structure.
    HexSideTerrainList(const rapidjson::Value& value, const InterpenetrationTypeList& interpenetrationTypes);

    // Null for an index outside the types.
    const HexSideTerrain* get(int32_t index) const;
    // The records' interpenetration types in type order, null entries included.
    std::vector<const InterpenetrationType*> getInterpenetrationTypes() const;

private:
    std::array<std::unique_ptr<HexSideTerrain>, COUNT> records_;
};

} // namespace staticmodel
