#include "components/ObstructionComponent.h"

namespace components
{

std::unique_ptr<Component> ObstructionComponent::clone() const
{
    return std::make_unique<ObstructionComponent>(*this);
}

bool ObstructionComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const ObstructionComponent&>(other);
    return interpenetrationType == o.interpenetrationType && morphTo == o.morphTo
        && morphToAlternative == o.morphToAlternative && occupiedNeighbours == o.occupiedNeighbours
        && lt == o.lt && endsMovement == o.endsMovement && ro == o.ro;
}

} // namespace components
