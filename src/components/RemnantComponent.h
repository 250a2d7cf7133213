// The countdown of a wreck left on the map; the remnant system removes the
// entity when it runs out, unless the remnant is permanent.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

namespace components
{

class RemnantComponent : public TableComponent<RemnantComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Remnant;

    // equals: timer within 1.1920929e-7, permanent and side exactly (kFields).
    // c, s, sd: what is saved and compared.
    static const FieldTable<RemnantComponent> kFields;

    float timer = 0.0f;
    // The remnant system leaves the timer alone.
    bool permanent = false;
    // The side whose unit left it, for the colours of its symbol; -1 for none. Not an
    // allegiance: no rule counts a remnant among a side's units, so whether a unit leaves
    // one (whether it is drawn with a symbol) changes no game.
    int32_t side = -1;
};

} // namespace components
