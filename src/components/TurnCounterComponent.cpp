#include "components/TurnCounterComponent.h"

#include "staticmodel/EnumNames.h"

#include <array>

namespace components
{

namespace
{
constexpr std::array<const char*, 3> kStageNames = { "Pregame", "Playing", "Over" };
constexpr std::array<const char*, 4> kCycleNames = { "Dawn", "Day", "Dusk", "Night" };
} // namespace

std::string turnCounterStageName(TurnCounterStage stage)
{
    return staticmodel::enumValueName(kStageNames, static_cast<long long>(stage), "TurnCounterStage");
}

std::string dayNightCycleName(DayNightCycle cycle)
{
    return staticmodel::enumValueName(kCycleNames, static_cast<long long>(cycle), "DayNightCycle");
}

std::unique_ptr<Component> TurnCounterComponent::clone() const
{
    return std::make_unique<TurnCounterComponent>(*this);
}

bool TurnCounterComponent::equals(const Component&) const
{
    return false;
}

} // namespace components
