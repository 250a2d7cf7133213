// How far an entity sees: hexes within range that are in line of sight become
// visible to its side; the fog-of-war pass also uses the extended range; an
// observer is marked on the map and counted by the side queries.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class VisionComponent : public TableComponent<VisionComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Vision;
    static constexpr int32_t kNoExtendedRange = -1;

    // r, er, o: what is saved and compared; a bare number is the range.
    static const FieldTable<VisionComponent> kFields;

    int32_t range = 1;
    int32_t extendedRange = kNoExtendedRange;
    bool observer = false;
};

} // namespace components
