// The parent of a child entity (a turret's tank, a carried unit's transporter,
// a joined leader's unit); none once the child was released from a destroyed parent.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class ParentLinkComponent : public TableComponent<ParentLinkComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::ParentLink;

    // equals: the parent, as saved (kFields).
    // The parent's id, saved bare.
    static const FieldTable<ParentLinkComponent> kFields;

    // 4294967295 for none.
    uint32_t parent = 0xFFFFFFFFu;
};

} // namespace components
