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

    // equals: timer within 1.1920929e-7, permanent exactly (kFields).
    // c, s: what is saved and compared.
    static const FieldTable<RemnantComponent> kFields;

    float timer = 0.0f;
    // The remnant system leaves the timer alone.
    bool permanent = false;
};

} // namespace components
