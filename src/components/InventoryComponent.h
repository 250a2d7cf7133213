// The ammunition an entity carries: a count per ammunition name (a weapon's
// shared ammunition name, or the weapon's own name when it has none).
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"

#include <cstdint>
#include <map>
#include <string>

namespace components
{

class InventoryComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Inventory;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The counts by name (kFields).
    bool equals(const Component& other) const override;

    // a: what is saved and compared.
    static const FieldTable<InventoryComponent> kFields;

    // Ordered by name, so that a saved game lists them the same way every time.
    std::map<std::string, int32_t> ammunition;
};

} // namespace components
