// A unit's victory points (what its side loses with it), those of the units
// merged into it, and its army points.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components
{

class VictoryPointsComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::VictoryPoints;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The four fields, exactly (kFields).
    bool equals(const Component& other) const override;

    // v, mv, mc, ap: what is saved and compared.
    static const FieldTable<VictoryPointsComponent> kFields;

    float value = 0;
    float mergedValue = 0;
    uint32_t mergedCount = 0;
    float armyPoints = 0;
};

} // namespace components
