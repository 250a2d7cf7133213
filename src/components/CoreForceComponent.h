// Marks a unit as part of a core force (the units a campaign carries from one
// scenario to the next) under the force's name.
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"
#include "t2d/utils/InternedString.h"

namespace components
{

class CoreForceComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::CoreForce;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares the name handles (kFields).
    bool equals(const Component& other) const override;

    // p: what is saved and compared.
    static const FieldTable<CoreForceComponent> kFields;

    t2d::utils::InternedString name;
};

} // namespace components
