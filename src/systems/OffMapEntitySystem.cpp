/*
 * Picks a home edge for each side and lines up the side's off-map units in a row just beyond it.
 * PreGameStart runs the choice of edges, which ends in a layout; StartTurn and a scenario load run
 * the layout alone, using the edges the side components already hold. Both need the world kept at
 * load and do nothing without it. The layout fills one set of ids, which the visibility query then
 * reads, so its answers are as old as the last layout.
 */
#include "systems/OffMapEntitySystem.h"

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "events/EventManager.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <limits>
#include <vector>

namespace systems
{

using components::ComponentType;
using components::HomeEdge;

namespace
{

// Position has to be part of the mask: the loops below read and write a matching unit's position
// without a null check.
constexpr uint64_t kUnitMask = components::componentMask(ComponentType::Position, ComponentType::Selectable);

} // namespace

OffMapEntitySystem::OffMapEntitySystem(state::EntityManager& entities, logic::CombatInfo& combat,
    scripting::EventManager& events, logic::PositionInfo& positions, const staticmodel::Mod& mod)
    : entities_(entities)
    , combat_(combat)
    , events_(events)
    , positions_(positions)
    , showOffMapArtillery_(mod.showOffMapArtillery())
{
    // Both callbacks capture this, so the destructor has to unsubscribe them.
    events_.subscribe(scripting::EventId::PreGameStart, this, [this]() { assignHomeEdges(); });
    events_.subscribe(scripting::EventId::StartTurn, this, [this]() { rebuild(); });
}

OffMapEntitySystem::~OffMapEntitySystem()
{
    events_.unsubscribe(scripting::EventId::PreGameStart, this);
    events_.unsubscribe(scripting::EventId::StartTurn, this);
}

void OffMapEntitySystem::scenarioLoaded(const staticmodel::World& world)
{
    world_ = &world;
    rebuild();
}

void OffMapEntitySystem::unloaded()
{
    // With the world null, a turn event that arrives before the next load leaves the layout empty.
    world_ = nullptr;
    offMapEntities_.clear();
}

void OffMapEntitySystem::assignHomeEdges()
{
    // A side with no unit on the map has no average and never wins; when no
    // side has one, every side goes south.
    if (!world_)
        return;
    float best = std::numeric_limits<float>::min();
    uint32_t bestSide = state::kNoEntity;
    for (const auto& [side, component] : entities_.getComponents(ComponentType::Side)) {
        if (static_cast<const components::SideComponent&>(*component).homeEdge != HomeEdge::Unset)
            continue;
        double sum = 0;
        int count = 0;
        for (const auto& [id, allegiance] : entities_.getComponents(ComponentType::Allegiance)) {
            if (static_cast<const components::AllegianceComponent&>(*allegiance).side != side
                || !entities_.hasComponents(id, kUnitMask))
                continue;
            const auto* position = entities_.get<components::PositionComponent>(id);
            // Units outside the map are left out, so that waiting artillery does not shift its
            // side's average.
            if (!world_->getHexAt({ position->x, position->y }))
                continue;
            sum += position->y;
            ++count;
        }
        if (count == 0)
            continue;
        const float average = static_cast<float>(sum / count);
        // Units at y 10 and 14 average 12 and beat a side averaging 7, which then gets the south
        // edge. The comparison is strict, so on a tie the side visited first keeps the north.
        if (average > best) {
            best = average;
            bestSide = side;
        }
    }
    std::vector<uint32_t> sides;
    for (const auto& [side, component] : entities_.getComponents(ComponentType::Side))
        sides.push_back(side);
    for (uint32_t side : sides)
        entities_.get<components::SideComponent>(side)->homeEdge
            = side == bestSide ? HomeEdge::North : HomeEdge::South;
    // The layout reads the edges just written, and the event comes last so that its listeners find
    // the units already in place.
    rebuild();
    events_.raise(scripting::EventData(scripting::EventId::OffMapLayout));
}

void OffMapEntitySystem::rebuild()
{
    // Clearing comes before the early return, so without a world or with the display switched off
    // no unit counts as off the map.
    offMapEntities_.clear();
    if (!world_ || !showOffMapArtillery_)
        return;
    const auto minCorner = world_->getGrid().getMinCorner();
    const auto maxCorner = world_->getGrid().getMaxCorner();
    std::vector<uint32_t> candidates;
    bool moved = false;
    for (const auto& [side, component] : entities_.getComponents(ComponentType::Side)) {
        const HomeEdge edge = static_cast<const components::SideComponent&>(*component).homeEdge;
        if (edge != HomeEdge::North && edge != HomeEdge::South)
            continue;
        // The store walks ids in ascending order, so the row is sorted by id.
        candidates.clear();
        for (const auto& [id, allegiance] : entities_.getComponents(ComponentType::Allegiance)) {
            // A unit qualifies if it has a full indirect-fire weapon, stands on no hex and is not
            // airborne. Units placed by an earlier layout are judged afresh, so one that has since
            // entered the map drops out.
            if (static_cast<const components::AllegianceComponent&>(*allegiance).side != side
                || !entities_.hasComponents(id, kUnitMask) || !combat_.hasFullIndirectFireWeapon(id)
                || positions_.getHex(id) || positions_.isAirborne(id))
                continue;
            candidates.push_back(id);
        }
        const float count = static_cast<float>(candidates.size());
        // With corners at x 0 and 10, three units start at 5 - 1.5 * 1.1547 = 3.27 and stand at
        // 3.27, 4.42 and 5.58. If the map spans y 0 to 8, a northern row lies at 9 and a southern
        // one at -1.
        const float firstX = (minCorner.x + maxCorner.x) / 2 - count * 0.5f * kColumnSpacing;
        const float y = edge == HomeEdge::North ? maxCorner.y + 1 : minCorner.y - 1;
        for (size_t i = 0; i < candidates.size(); ++i) {
            offMapEntities_.insert(candidates[i]);
            auto* position = entities_.get<components::PositionComponent>(candidates[i]);
            position->x = firstX + static_cast<float>(i) * kColumnSpacing;
            position->y = y;
            moved = true;
        }
    }
    // The position index keeps hexes per entity; the row stands on none, but
    // distances to it have changed.
    if (moved)
        positions_.invalidate();
}

bool OffMapEntitySystem::isVisibleOffMapEntity(uint32_t entity, uint32_t side) const
{
    // A unit on the map gets false even for its own side, so false does not mean hidden.
    if (!isOffMap(entity))
        return false;
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    if (allegiance && allegiance->side == side)
        return true;
    return combat_.isTargetableWhileOffMap(entity);
}

} // namespace systems
