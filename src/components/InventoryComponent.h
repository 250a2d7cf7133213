// The ammunition an entity carries: a count per ammunition name (a weapon's
// shared ammunition name, or the weapon's own name when it has none).
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

#include <cstdint>
#include <map>
#include <string>

namespace components
{

class InventoryComponent : public TableComponent<InventoryComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Inventory;

    // equals: the counts by name (kFields).
    // a: what is saved and compared.
    static const FieldTable<InventoryComponent> kFields;

    // Ordered by name, so that a saved game lists them the same way every time.
    std::map<std::string, int32_t> ammunition;
};

} // namespace components
