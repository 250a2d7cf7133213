#include "components/VisionComponent.h"

namespace components
{

std::unique_ptr<Component> VisionComponent::clone() const
{
    return std::make_unique<VisionComponent>(*this);
}

bool VisionComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const VisionComponent&>(other);
    return range == o.range && extendedRange == o.extendedRange && observer == o.observer;
}

} // namespace components
