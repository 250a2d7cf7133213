// A bridge in its hex: a move may cross the hex side in the direction of its
// axis or in the opposite one.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components
{

class BridgeComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Bridge;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The direction, as saved (kFields).
    bool equals(const Component& other) const override;

    // The direction, saved bare as an unsigned number.
    static const FieldTable<BridgeComponent> kFields;

    // The hex direction of the axis.
    int32_t direction = 0;
};

} // namespace components
