#include "components/TankDefenceComponent.h"

namespace components
{

std::unique_ptr<Component> TankDefenceComponent::clone() const
{
    return std::make_unique<TankDefenceComponent>(*this);
}

bool TankDefenceComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const TankDefenceComponent&>(other);
    return armoured == o.armoured && tr == o.tr && frontArmour == o.frontArmour
        && flankArmour == o.flankArmour && affectedByFlankAttacks == o.affectedByFlankAttacks;
}

} // namespace components
