// The countdown of a wreck left on the map; the remnant system removes the
// entity when it runs out, unless the remnant is permanent.
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"

namespace components
{

class RemnantComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Remnant;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // timer within 1.1920929e-7, permanent exactly (kFields).
    bool equals(const Component& other) const override;

    // c, s: what is saved and compared.
    static const FieldTable<RemnantComponent> kFields;

    float timer = 0.0f;
    // The remnant system leaves the timer alone.
    bool permanent = false;
};

} // namespace components
