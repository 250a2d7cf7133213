// The map symbol an entity is shown with.
#pragma once

#include "components/TableComponent.h"

#include <string>

namespace components
{

class SymbolDrawComponent : public TableComponent<SymbolDrawComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::SymbolDraw;

    // equals: symbol and changed (kFields).
    // s: what is saved; changed is compared too.
    static const FieldTable<SymbolDrawComponent> kFields;

    std::string symbol;
    // Set again when a morph restores the component; the symbol-draw system reads it.
    bool changed = true;
};

} // namespace components
