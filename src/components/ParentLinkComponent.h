// The parent of a child entity (a turret's tank, a carried unit's transporter,
// a joined leader's unit); none once the child was released from a destroyed parent.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components
{

class ParentLinkComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::ParentLink;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The parent, as saved (kFields).
    bool equals(const Component& other) const override;

    // The parent's id, saved bare.
    static const FieldTable<ParentLinkComponent> kFields;

    // 4294967295 for none.
    uint32_t parent = 0xFFFFFFFFu;
};

} // namespace components
