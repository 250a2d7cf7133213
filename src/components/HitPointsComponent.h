// How much damage an entity can still take: its current and full hit points,
// the hit points held over for its other morph form, and the zone-of-control
// flag of the modern rules.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class HitPointsComponent : public TableComponent<HitPointsComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::HitPoints;
    // held: no hit points held over.
    static constexpr int32_t kNoneHeld = -1;

    // c, f, m, zoc: what is saved and compared.
    static const FieldTable<HitPointsComponent> kFields;

    int32_t current = 0;
    int32_t full = 0;
    int32_t held = kNoneHeld;
    bool zoc = false;
};

} // namespace components
