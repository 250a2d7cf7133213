#include "components/RemnantComponent.h"

#include <cmath>

namespace components
{

std::unique_ptr<Component> RemnantComponent::clone() const
{
    return std::make_unique<RemnantComponent>(*this);
}

bool RemnantComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const RemnantComponent&>(other);
    return std::fabs(timer - o.timer) <= 1.1920929e-7f && permanent == o.permanent;
}

} // namespace components
