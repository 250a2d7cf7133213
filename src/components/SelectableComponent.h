// The name shown when an entity is selected, and its help entry.
#pragma once

#include "components/TableComponent.h"
#include "t2d/utils/InternedString.h"

#include <string>

namespace components
{

class SelectableComponent : public TableComponent<SelectableComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Selectable;

    // name, help: what is saved and compared.
    static const FieldTable<SelectableComponent> kFields;

    std::string name;
    // Null for none; never the empty text, which is written as none.
    t2d::utils::InternedString help;
};

} // namespace components
