// The map symbol an entity is shown with.
#pragma once

#include "components/Component.h"

#include <string>

namespace components
{

class SymbolDrawComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::SymbolDraw;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // symbol and changed (kFields).
    bool equals(const Component& other) const override;

    // s: what is saved; changed is compared too.
    static const FieldTable<SymbolDrawComponent> kFields;

    std::string symbol;
    // Set again when a morph restores the component; the symbol-draw system reads it.
    bool changed = true;
};

} // namespace components
