// Whether and how much an entity blocks sight; the ranged-attack rules read the value.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class SightBlockComponent : public TableComponent<SightBlockComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::SightBlock;

    // equals: the value, as saved (kFields).
    // The value, saved bare as an unsigned number.
    static const FieldTable<SightBlockComponent> kFields;

    int32_t value = 0;
};

} // namespace components
