// Marks a unit as part of a core force (the units a campaign carries from one
// scenario to the next) under the force's name.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "t2d/utils/InternedString.h"

namespace components
{

class CoreForceComponent : public TableComponent<CoreForceComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::CoreForce;

    // equals: compares the name handles (kFields).
    // p: what is saved and compared.
    static const FieldTable<CoreForceComponent> kFields;

    t2d::utils::InternedString name;
};

} // namespace components
