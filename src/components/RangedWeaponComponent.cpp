#include "components/RangedWeaponComponent.h"

namespace components
{

std::unique_ptr<Component> RangedWeaponComponent::clone() const
{
    return std::make_unique<RangedWeaponComponent>(*this);
}

bool RangedWeaponComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const RangedWeaponComponent&>(other);
    return bs == o.bs && hullArc == o.hullArc && gc == o.gc && ogpt == o.ogpt
        && links.size() == o.links.size() && at == o.at && fawog == o.fawog && ta == o.ta
        && targetableOffMap == o.targetableOffMap && links == o.links;
}

} // namespace components
