#include "components/SymbolDrawComponent.h"

namespace components
{

std::unique_ptr<Component> SymbolDrawComponent::clone() const
{
    return std::make_unique<SymbolDrawComponent>(*this);
}

bool SymbolDrawComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const SymbolDrawComponent&>(other);
    return symbol == o.symbol && changed == o.changed;
}

} // namespace components
