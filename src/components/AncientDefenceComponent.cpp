#include "components/AncientDefenceComponent.h"

namespace components
{

std::unique_ptr<Component> AncientDefenceComponent::clone() const
{
    return std::make_unique<AncientDefenceComponent>(*this);
}

bool AncientDefenceComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const AncientDefenceComponent&>(other);
    return troopType == o.troopType && tc == o.tc && tr == o.tr && armour == o.armour && phalanx == o.phalanx
        && fragile == o.fragile && fanaticism == o.fanaticism;
}

} // namespace components
