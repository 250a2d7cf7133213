#include "components/NapoleonicDefenceComponent.h"

namespace components
{

std::unique_ptr<Component> NapoleonicDefenceComponent::clone() const
{
    return std::make_unique<NapoleonicDefenceComponent>(*this);
}

bool NapoleonicDefenceComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const NapoleonicDefenceComponent&>(other);
    return troopType == o.troopType && formation == o.formation && tr == o.tr && tc == o.tc
        && affectedByFlankAttacks == o.affectedByFlankAttacks;
}

} // namespace components
