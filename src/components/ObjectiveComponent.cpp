#include "components/ObjectiveComponent.h"

#include "staticmodel/EnumNames.h"

#include <array>

namespace components
{

namespace
{
constexpr std::array<const char*, 4> kStateNames = { "Blank", "Attained", "Failed", "Info" };
}

std::string objectiveStateName(ObjectiveState state)
{
    return staticmodel::enumValueName(kStateNames, static_cast<long long>(state), "ObjectiveState");
}

std::unique_ptr<Component> ObjectiveComponent::clone() const
{
    return std::make_unique<ObjectiveComponent>(*this);
}

bool ObjectiveComponent::equals(const Component&) const
{
    return false;
}

} // namespace components
