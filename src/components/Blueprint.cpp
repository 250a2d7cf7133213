#include "components/Blueprint.h"

namespace components
{

Blueprint::Blueprint(std::string name, bool named, const Blueprint* base, DraftEntity components,
    std::map<int, std::string> children, uint64_t inheritedTypes)
    : name_(std::move(name))
    , named_(named)
    , base_(base)
    , components_(std::move(components))
    , children_(std::move(children))
    , inheritedTypes_(inheritedTypes)
{
}

const Component* Blueprint::getComponent(ComponentType type) const
{
    size_t t = typeIndex(type);
    return t < kComponentTypeCount ? components_.slots[t].get() : nullptr;
}

const Blueprint* Blueprint::getNamedBlueprint() const
{
    for (const Blueprint* blueprint = this; blueprint; blueprint = blueprint->base_)
        if (blueprint->named_)
            return blueprint;
    return nullptr;
}

} // namespace components
