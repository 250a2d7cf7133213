// A bridge in its hex: a move may cross the hex side in the direction of its
// axis or in the opposite one.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class BridgeComponent : public TableComponent<BridgeComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Bridge;

    // equals: the direction, as saved (kFields).
    // The direction, saved bare as an unsigned number.
    static const FieldTable<BridgeComponent> kFields;

    // The hex direction of the axis.
    int32_t direction = 0;
};

} // namespace components
