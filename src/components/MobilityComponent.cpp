#include "components/MobilityComponent.h"

#include "gamerules/MovementAbility.h"

namespace components
{

std::unique_ptr<Component> MobilityComponent::clone() const
{
    return std::make_unique<MobilityComponent>(*this);
}

bool MobilityComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const MobilityComponent&>(other);
    return movedThisTurn == o.movedThisTurn && routedOrEvaded == o.routedOrEvaded && allowance == o.allowance
        && sa == o.sa && rc == o.rc && prc == o.prc && al == o.al && fie == o.fie
        && movementAbility == o.movementAbility && forceMarched == o.forceMarched
        && forceMarchRolled == o.forceMarchRolled && mr == o.mr && rpu == o.rpu && aac == o.aac && da == o.da
        && aa == o.aa && fwom == o.fwom;
}

MovementAbilityType MobilityComponent::getMovementAbilityType() const
{
    return movementAbility ? movementAbility->getKind() : MovementAbilityType::Land;
}

} // namespace components
