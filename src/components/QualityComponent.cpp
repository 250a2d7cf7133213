#include "components/QualityComponent.h"

#include "staticmodel/EnumNames.h"

#include <array>

namespace components
{

namespace
{
constexpr std::array<const char*, 5> kNames = { "Levy", "Raw", "Average", "Veteran", "Elite" };
}

std::string troopQualityName(TroopQuality quality)
{
    return staticmodel::enumValueName(kNames, static_cast<long long>(quality), "TroopQuality");
}

bool findTroopQuality(std::string_view name, TroopQuality& out)
{
    return staticmodel::findEnumValue(kNames, name, out);
}

std::unique_ptr<Component> QualityComponent::clone() const
{
    return std::make_unique<QualityComponent>(*this);
}

bool QualityComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const QualityComponent&>(other);
    return quality == o.quality && leader == o.leader && cv == o.cv;
}

} // namespace components
