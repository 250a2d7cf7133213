#include "components/ControlPointComponent.h"

#include "staticmodel/SideSpec.h"

namespace components
{

namespace
{
std::string holderName(
    t2d::utils::InternedString base, const staticmodel::SideSpec* holder, const char* suffix)
{
    if (!base)
        return {};
    std::string name = t2d::utils::internedCString(base);
    if (holder)
        name += "-" + holder->getCode();
    return name + suffix;
}
} // namespace

std::unique_ptr<Component> ControlPointComponent::clone() const
{
    return std::make_unique<ControlPointComponent>(*this);
}

bool ControlPointComponent::equals(const Component&) const
{
    return false;
}

std::string ControlPointComponent::getModelName(const staticmodel::SideSpec* holder) const
{
    return holderName(baseModelName, holder, "");
}

std::string ControlPointComponent::getImageName(const staticmodel::SideSpec* holder) const
{
    return holderName(baseImageName, holder, ".png");
}

std::string ControlPointComponent::getTopLayerImageName(const staticmodel::SideSpec* holder) const
{
    return holderName(topLayerImageName, holder, ".png");
}

} // namespace components
