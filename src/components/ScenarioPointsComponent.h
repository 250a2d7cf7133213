// A unit's scenario points: one value that scenario scripts count.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components
{

class ScenarioPointsComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::ScenarioPoints;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The value (kFields).
    bool equals(const Component& other) const override;

    // v: what is saved and compared.
    static const FieldTable<ScenarioPointsComponent> kFields;

    uint32_t value = 0;
};

} // namespace components
