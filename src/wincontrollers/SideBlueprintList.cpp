/*
 * Groups selectable units by the name of their blueprint, one list for the given side and one for
 * all others, and steps through each list in name order. The constructor does the grouping in one
 * pass; for each list a map leads from a name to the unit standing for it, and a vector holds
 * those units in order. A step goes from unit to name to standing unit to position, so it can
 * start from any unit of a listed kind.
 */
#include "wincontrollers/SideBlueprintList.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "components/SelectableComponent.h"
#include "state/EntityManager.h"

#include <algorithm>

namespace wincontrollers
{

namespace
{

const components::Blueprint* sideListNamedBlueprint(const state::EntityManager& entities, uint32_t entity)
{
    const components::Blueprint* blueprint = entities.getBlueprint(entity);
    return blueprint ? blueprint->getNamedBlueprint() : nullptr;
}

} // namespace

SideBlueprintList::SideBlueprintList(uint32_t side, state::EntityManager& entities)
    : entities_(entities)
{
    std::vector<std::string> ownNames;
    std::vector<std::string> otherNames;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Allegiance)) {
        if (!entities_.peek<components::SelectableComponent>(id))
            continue;
        const components::Blueprint* named = sideListNamedBlueprint(entities_, id);
        if (!named)
            continue;
        const bool own = static_cast<const components::AllegianceComponent*>(component.get())->side == side;
        std::map<std::string, uint32_t>& map = own ? ownMap_ : otherMap_;
        // emplace keeps the first unit met and reports false for later ones of the same name, so
        // each name is sorted once and its unit never changes.
        if (map.emplace(named->getName(), id).second)
            (own ? ownNames : otherNames).push_back(named->getName());
    }
    // Byte order: upper case before lower case, a prefix before its longer names.
    std::sort(ownNames.begin(), ownNames.end());
    std::sort(otherNames.begin(), otherNames.end());
    for (const std::string& name : ownNames)
        ownIds_.push_back(ownMap_.at(name));
    for (const std::string& name : otherNames)
        otherIds_.push_back(otherMap_.at(name));
}

uint32_t SideBlueprintList::step(uint32_t entity, bool forward) const
{
    const components::Blueprint* named = sideListNamedBlueprint(entities_, entity);
    if (!named)
        return entity;
    const std::vector<uint32_t>* list = &ownIds_;
    auto found = ownMap_.find(named->getName());
    // The own list is tried first, so a kind that both lists hold is paged among the own units
    // even when the entity belongs to another side.
    if (found == ownMap_.end()) {
        found = otherMap_.find(named->getName());
        if (found == otherMap_.end())
            return entity;
        list = &otherIds_;
    }
    if (list->empty())
        return entity;
    // The search is for the standing unit, since the entity itself may be another unit of that
    // kind and not in the list.
    const auto at = std::find(list->begin(), list->end(), found->second);
    if (at == list->end())
        return entity;
    const auto index = static_cast<size_t>(at - list->begin());
    // In a list of three, forward from index 2 gives the front and backward from index 0 gives the
    // back.
    if (forward)
        return index + 1 < list->size() ? (*list)[index + 1] : list->front();
    return index > 0 ? (*list)[index - 1] : list->back();
}

uint32_t SideBlueprintList::getNext(uint32_t entity) const
{
    return step(entity, true);
}

uint32_t SideBlueprintList::getPrevious(uint32_t entity) const
{
    return step(entity, false);
}

int64_t SideBlueprintList::getFirstOwn() const
{
    // int64_t holds every uint32_t id, so -1 cannot be mistaken for one.
    return ownIds_.empty() ? -1 : static_cast<int64_t>(ownIds_.front());
}

int64_t SideBlueprintList::getFirstOther() const
{
    return otherIds_.empty() ? -1 : static_cast<int64_t>(otherIds_.front());
}

} // namespace wincontrollers
