// A unit's morale points now and at most, and whether it rallied this turn.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components
{

class MoralePointsComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::MoralePoints;

    ComponentType type() const override { return kType; }
    // Copies rallied too.
    std::unique_ptr<Component> clone() const override;
    // Current and full; rallied is never saved.
    bool equals(const Component& other) const override;

    uint32_t current = 0;
    uint32_t full = 0;
    // Set by a rally, cleared at the end of each turn.
    bool rallied = false;
};

} // namespace components
