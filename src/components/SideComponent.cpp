#include "components/SideComponent.h"

#include "staticmodel/EnumNames.h"

#include <array>

namespace components
{

namespace
{
constexpr std::array<const char*, 3> kDifficultyNames = { "Casual", "Standard", "Hard" };
constexpr std::array<const char*, 3> kEdgeNames = { "Unset", "North", "South" };
} // namespace

std::string aiDifficultyName(AIDifficulty difficulty)
{
    return staticmodel::enumValueName(kDifficultyNames, static_cast<long long>(difficulty), "AIDifficulty");
}

std::string homeEdgeName(HomeEdge edge)
{
    return staticmodel::enumValueName(kEdgeNames, static_cast<long long>(edge), "HomeEdge");
}

bool findAIDifficulty(std::string_view name, AIDifficulty& out)
{
    return staticmodel::findEnumValue(kDifficultyNames, name, out);
}

bool findHomeEdge(std::string_view name, HomeEdge& out)
{
    return staticmodel::findEnumValue(kEdgeNames, name, out);
}

std::unique_ptr<Component> SideComponent::clone() const
{
    return std::make_unique<SideComponent>(*this);
}

bool SideComponent::equals(const Component&) const
{
    return false;
}

} // namespace components
