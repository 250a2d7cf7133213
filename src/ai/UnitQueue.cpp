/*
 * Orders one side's units for the computer player by sorting them on their distance to the nearest
 * hex held by another side. A refresh does the full rebuild when the game turn has changed, and
 * units spawned in between are appended without a new sort. Distances are therefore those at the
 * time of the rebuild and don't follow later moves.
 */
#include "ai/UnitQueue.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <limits>

namespace ai
{

namespace
{

using components::ComponentType;

const staticmodel::Hex* hexOf(
    const state::EntityManager& entities, const staticmodel::World& world, uint32_t id)
{
    const auto* position = entities.peek<components::PositionComponent>(id);
    return position ? world.getHexAt({ position->x, position->y }) : nullptr;
}

} // namespace

UnitQueue::UnitQueue(const state::EntityManager& entities, const staticmodel::World& world, uint32_t player)
    : entities_(&entities)
    , world_(&world)
    , player_(player)
{
}

bool UnitQueue::refresh()
{
    const auto& counters = entities_->getComponents(ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return false;
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    // The turn key guards the rebuild, so a queue restored for the current turn also keeps its
    // saved order.
    if (counter.gameTurn == turnKey_)
        return false;
    queue_.clear();
    turnKey_ = counter.gameTurn;

    // Every hex holding something of another side, units or not.
    std::vector<const staticmodel::Hex*> enemyHexes;
    struct Keyed {
        uint32_t key;
        uint32_t id;
    };
    std::vector<Keyed> onMap;
    const uint64_t ownUnit = components::componentMask(ComponentType::Position, ComponentType::BehaviourTree);
    // One pass over the allegiances sorts entities into enemy hexes, own units off the map, which
    // enter the queue at once, and own units on the map, which wait for their key.
    for (const auto& [id, component] : entities_->getComponents(ComponentType::Allegiance)) {
        const bool own = static_cast<const components::AllegianceComponent&>(*component).side == player_;
        const staticmodel::Hex* hex = hexOf(*entities_, *world_, id);
        if (!own) {
            if (hex)
                enemyHexes.push_back(hex);
            continue;
        }
        if (!entities_->hasComponents(id, ownUnit))
            continue;
        if (!hex)
            queue_.push_back(id);
        else
            onMap.push_back({ 0, id });
    }
    // Several enemies can share a hex. Sorting by index brings equal entries together, as unique
    // removes only neighbours, and each hex is then measured once per unit.
    std::sort(enemyHexes.begin(), enemyHexes.end(),
        [](const staticmodel::Hex* a, const staticmodel::Hex* b) { return a->getIndex() < b->getIndex(); });
    enemyHexes.erase(std::unique(enemyHexes.begin(), enemyHexes.end()), enemyHexes.end());

    for (Keyed& unit : onMap) {
        const staticmodel::Hex* hex = hexOf(*entities_, *world_, unit.id);
        // With no enemy hex, nearest stays at the largest int32_t. The key is unsigned, so the
        // increment for a transport below can't overflow even then.
        int32_t nearest = std::numeric_limits<int32_t>::max();
        for (const staticmodel::Hex* enemy : enemyHexes)
            nearest = std::min(nearest, hex->distanceTo(enemy));
        unit.key = static_cast<uint32_t>(nearest);
        const auto* links = entities_->peek<components::ChildLinksComponent>(unit.id);
        // A transport moves after the units it may carry.
        if (links && links->transporter && links->transporterSpec)
            ++unit.key;
    }
    // Equal keys fall back to the entity id, which makes the order of units on the map fully
    // determined.
    std::sort(onMap.begin(), onMap.end(),
        [](const Keyed& a, const Keyed& b) { return a.key != b.key ? a.key < b.key : a.id < b.id; });
    for (const Keyed& unit : onMap)
        queue_.push_back(unit.id);
    return true;
}

void UnitQueue::addSpawned(uint32_t entity)
{
    const uint64_t needed = components::componentMask(
        ComponentType::Position, ComponentType::Allegiance, ComponentType::BehaviourTree);
    // The component check must come first, because the allegiance is dereferenced below without a
    // null test.
    if (!entities_->hasComponents(entity, needed))
        return;
    if (entities_->peek<components::AllegianceComponent>(entity)->side != player_)
        return;
    if (std::find(queue_.begin(), queue_.end(), entity) == queue_.end())
        queue_.push_back(entity);
}

} // namespace ai
