#include "components/ModelDrawComponent.h"

namespace components
{

std::unique_ptr<Component> ModelDrawComponent::clone() const
{
    return std::make_unique<ModelDrawComponent>(*this);
}

bool ModelDrawComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const ModelDrawComponent&>(other);
    return model == o.model && visibleInFog == o.visibleInFog && modelChanged == o.modelChanged
        && drawState.flag == o.drawState.flag;
}

} // namespace components
