// Which side an entity belongs to (the side's number, or none for a neutral
// entity such as an unheld control point), its nation, and whether it counts
// in its side's statistics and initial unit count.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

#include <cstdint>

namespace staticmodel
{
class SideSpec;
}

namespace components
{

class AllegianceComponent : public TableComponent<AllegianceComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Allegiance;

    // equals: all four fields (kFields); the nation by pointer.
    // s, n, i, iic: what is saved and compared; "c" is read and dropped.
    static const FieldTable<AllegianceComponent> kFields;

    // kNoSide for a neutral entity.
    uint32_t side = 0;
    // Not owned; found by display name in the mod's side list.
    const staticmodel::SideSpec* nation = nullptr;
    // Its destruction adds nothing to the side's losses.
    bool uncounted = false;
    // Part of the side's initial unit count while it is on the map.
    bool inInitialCount = false;
};

} // namespace components
