#include "components/ScriptComponent.h"

namespace components
{

std::unique_ptr<Component> ScriptComponent::clone() const
{
    return std::make_unique<ScriptComponent>(*this);
}

bool ScriptComponent::equals(const Component&) const
{
    return false;
}

} // namespace components
