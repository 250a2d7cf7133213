#include "components/SpaceDefenceComponent.h"

namespace components
{

std::unique_ptr<Component> SpaceDefenceComponent::clone() const
{
    return std::make_unique<SpaceDefenceComponent>(*this);
}

bool SpaceDefenceComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const SpaceDefenceComponent&>(other);
    return armoured == o.armoured && tr == o.tr && frontArmour == o.frontArmour
        && flankArmour == o.flankArmour && rearArmour == o.rearArmour && armourHeat == o.armourHeat
        && frontHeatArmour == o.frontHeatArmour && flankHeatArmour == o.flankHeatArmour
        && rearHeatArmour == o.rearHeatArmour && t == o.t && uhp == o.uhp && is == o.is && sh == o.sh
        && r == o.r && openTopped == o.openTopped && drone == o.drone && oaa == o.oaa;
}

} // namespace components
