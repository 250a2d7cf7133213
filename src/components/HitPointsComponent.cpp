#include "components/HitPointsComponent.h"

namespace components
{

std::unique_ptr<Component> HitPointsComponent::clone() const
{
    return std::make_unique<HitPointsComponent>(*this);
}

bool HitPointsComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const HitPointsComponent&>(other);
    return current == o.current && full == o.full && held == o.held && zoc == o.zoc;
}

} // namespace components
