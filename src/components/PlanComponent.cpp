#include "components/PlanComponent.h"

namespace components
{

std::unique_ptr<Component> PlanComponent::clone() const
{
    return std::make_unique<PlanComponent>(*this);
}

bool PlanComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const PlanComponent&>(other);
    // The lead is written too: a plan that differs only in it must not be left
    // out of a saved game as equal to its blueprint's.
    if (lead != o.lead || entries.size() != o.entries.size())
        return false;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].turn != o.entries[i].turn || entries[i].hex != o.entries[i].hex)
            return false;
    return true;
}

int32_t PlanComponent::getHexForTurn(int32_t turn) const
{
    for (const PlanEntry& entry : entries)
        if (entry.turn == turn)
            return entry.hex;
    return kNoHex;
}

} // namespace components
