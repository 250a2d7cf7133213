#include "components/CoverComponent.h"

namespace components
{

std::unique_ptr<Component> CoverComponent::clone() const
{
    return std::make_unique<CoverComponent>(*this);
}

bool CoverComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const CoverComponent&>(other);
    return s == o.s && h == o.h && ch == o.ch;
}

} // namespace components
