/*
 * Collects the entities of one group with a running count per blueprint name, and sums their army
 * points in a separate pass. The total is 0 until computeTotal has run, and entities added later
 * are missing from it until it runs again.
 */
#include "armies/EntityGroup.h"

#include "components/VictoryPointsComponent.h"
#include "state/BlueprintManager.h"

namespace armies
{

namespace
{

const components::VictoryPointsComponent* victoryPointsOf(const components::Component* component)
{
    // The cast is unchecked, so the argument must come from the VictoryPoints slot; null stays
    // null.
    return static_cast<const components::VictoryPointsComponent*>(component);
}

} // namespace

EntityGroup::EntityGroup(std::string name)
    : name_(std::move(name))
{
}

void EntityGroup::addEntity(const std::string& blueprintName, std::unique_ptr<components::DraftEntity> draft)
{
    entities_.push_back({ blueprintName, std::move(draft) });
    // The linear search keeps kinds in order of first appearance: adding A, B, A gives A with 2
    // and B with 1.
    for (Kind& kind : kinds_)
        if (kind.blueprintName == blueprintName) {
            ++kind.count;
            return;
        }
    kinds_.push_back({ blueprintName, 1 });
}

void EntityGroup::computeTotal(components::BlueprintManager& blueprints)
{
    float total = 0;
    for (const Entity& entity : entities_) {
        const components::Component* own
            = entity.slots ? (*entity.slots)[components::ComponentType::VictoryPoints].get() : nullptr;
        // An own component decides even when its points are 0; the blueprint is asked only when
        // there is none.
        if (own) {
            total += victoryPointsOf(own)->armyPoints;
            continue;
        }
        const components::Blueprint* blueprint = blueprints.get(entity.blueprintName, true);
        const components::Component* inherited
            = blueprint ? blueprint->getComponent(components::ComponentType::VictoryPoints) : nullptr;
        if (inherited)
            total += victoryPointsOf(inherited)->armyPoints;
    }
    // Assigned rather than added, so a second run does not double the total.
    total_ = total;
}

EntityGroup::EntityView EntityGroup::getEntity(int32_t index) const
{
    if (index < 0 || index >= getEntityCount())
        return {};
    const Entity& entity = entities_[static_cast<size_t>(index)];
    return { entity.blueprintName, entity.slots.get() };
}

const EntityGroup::Kind& EntityGroup::getKind(int32_t index) const
{
    // A group without kinds answers with an empty one rather than reading past its list.
    static const Kind kNone;
    if (kinds_.empty())
        return kNone;
    if (index < 0 || index >= getKindCount())
        index = 0;
    return kinds_[static_cast<size_t>(index)];
}

} // namespace armies
