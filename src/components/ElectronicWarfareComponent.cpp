#include "components/ElectronicWarfareComponent.h"

namespace components
{

std::unique_ptr<Component> ElectronicWarfareComponent::clone() const
{
    return std::make_unique<ElectronicWarfareComponent>(*this);
}

bool ElectronicWarfareComponent::equals(const Component& other) const
{
    return strength == static_cast<const ElectronicWarfareComponent&>(other).strength;
}

} // namespace components
