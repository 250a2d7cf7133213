// The electronic-warfare strength an entity gives its side while it stands on
// the map.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class ElectronicWarfareComponent : public TableComponent<ElectronicWarfareComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::ElectronicWarfare;

    // e: what is saved and compared.
    static const FieldTable<ElectronicWarfareComponent> kFields;

    int32_t strength = 1;
};

} // namespace components
