/*
 * Builds an entity template and answers what it holds: components come from this blueprint's own
 * slots, while the figure and the named blueprint are searched for along the base chain, nearest
 * first.
 */
#include "components/Blueprint.h"

#include "staticmodel/FigureRules.h"

namespace components
{

Blueprint::Blueprint(std::string name, bool named, const Blueprint* base, DraftEntity components,
    std::map<int, std::string> children, uint64_t inheritedTypes,
    std::shared_ptr<const staticmodel::FigureRules> figure)
    : name_(std::move(name))
    , named_(named)
    , base_(base)
    , components_(std::move(components))
    , children_(std::move(children))
    , inheritedTypes_(inheritedTypes)
    , figure_(std::move(figure))
{
    // Walks the member, as the parameter has been moved from. Ascending slots give held_ its type
    // order, and its pointers stay owned by components_.
    for (size_t t = 0; t < kComponentTypeCount; ++t)
        if (const Component* component = components_.slots[t].get()) {
            held_.push_back({ t, component });
            mask_ |= componentMask(static_cast<ComponentType>(t));
        }
}

const Component* Blueprint::getComponent(ComponentType type) const
{
    size_t t = typeIndex(type);
    // An index past the slots gives null, just as an empty slot does.
    return t < kComponentTypeCount ? components_.slots[t].get() : nullptr;
}

const staticmodel::FigureRules* Blueprint::getFigure() const
{
    // Bases are not owned, so they must outlive this blueprint.
    for (const Blueprint* blueprint = this; blueprint; blueprint = blueprint->base_)
        if (blueprint->figure_)
            return blueprint->figure_.get();
    return nullptr;
}

const Blueprint* Blueprint::getNamedBlueprint() const
{
    for (const Blueprint* blueprint = this; blueprint; blueprint = blueprint->base_)
        if (blueprint->named_)
            return blueprint;
    return nullptr;
}

} // namespace components
