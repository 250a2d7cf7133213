// The name shown when an entity is selected, and its help entry.
#pragma once

#include "components/Component.h"
#include "t2d/utils/InternedString.h"

#include <string>

namespace components
{

class SelectableComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Selectable;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every saved field (kFields).
    bool equals(const Component& other) const override;

    // name, help: what is saved and compared.
    static const FieldTable<SelectableComponent> kFields;

    std::string name;
    // Null for none; never the empty text, which is written as none.
    t2d::utils::InternedString help;
};

} // namespace components
