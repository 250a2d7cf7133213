#include "components/AllegianceComponent.h"

namespace components
{

std::unique_ptr<Component> AllegianceComponent::clone() const
{
    return std::make_unique<AllegianceComponent>(*this);
}

bool AllegianceComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const AllegianceComponent&>(other);
    return side == o.side && nation == o.nation && uncounted == o.uncounted
        && inInitialCount == o.inInitialCount;
}

} // namespace components
