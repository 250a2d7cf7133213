/*
 * Keeps, for each side asked about, the set of airborne enemies its units can see, and rebuilds it
 * only on demand. Events merely mark the records dirty; the next canSeeEntity goes through
 * refresh, which recomputes a dirty record and returns a current one at once. Until setWorld
 * supplies a world, each query answers false. Changing or clearing the world drops the answers but
 * keeps the record objects for reuse.
 */
#include "gamerules/VisionInfo.h"

#include "components/AllegianceComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "events/EventManager.h"
#include "gamerules/LineOfSight.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"

#include <algorithm>
#include <climits>

namespace logic
{

using components::ComponentType;
using scripting::EventId;

VisionInfo::VisionInfo(state::EntityManager& entities, PositionInfo& positions, const staticmodel::Mod& mod,
    scripting::EventManager& events)
    : entities_(entities)
    , positions_(positions)
    , mod_(mod)
    , events_(events)
{
    // The handlers capture this and are registered under it as key, so the destructor has to
    // unsubscribe the same three events before the object goes.
    events_.subscribe(EventId::EntitySpawned, this, [this](unsigned, unsigned) { markAllDirty(); });
    events_.subscribe(EventId::ChangeSides, this, [this](unsigned) { markAllDirty(); });
    events_.subscribe(EventId::ChangeHexes, this, [this](unsigned, int, int) { markAllDirty(); });
}

VisionInfo::~VisionInfo()
{
    events_.unsubscribe(EventId::EntitySpawned, this);
    events_.unsubscribe(EventId::ChangeSides, this);
    events_.unsubscribe(EventId::ChangeHexes, this);
}

void VisionInfo::setWorld(const staticmodel::World& world)
{
    world_ = &world;
    reset();
}

void VisionInfo::clearWorld()
{
    world_ = nullptr;
    reset();
}

// Records are emptied and moved to the spare list, from which refresh takes them again. The map
// then holds only null pointers and is cleared.
void VisionInfo::reset()
{
    for (auto& [side, record] : seen_) {
        record->seenEntities.clear();
        record->dirty = true;
        spareRecords_.push_back(std::move(record));
    }
    seen_.clear();
}

void VisionInfo::markAllDirty()
{
    for (auto& [side, record] : seen_)
        record->dirty = true;
}

// Returns null only when there is no world. The pointer belongs to seen_ and should not be kept
// across a reset.
VisionInfo::Record* VisionInfo::refresh(uint32_t side)
{
    if (!world_)
        return nullptr;
    auto& slot = seen_[side];
    if (!slot) {
        if (!spareRecords_.empty()) {
            slot = std::move(spareRecords_.back());
            spareRecords_.pop_back();
        } else {
            slot = std::make_unique<Record>();
        }
        slot->dirty = true;
    }
    Record& record = *slot;
    if (!record.dirty)
        return &record;
    record.seenEntities.clear();
    // Cleared before the early returns below, so an empty answer is also kept and not worked out
    // again on each query.
    record.dirty = false;
    if (!entities_.get<components::SideComponent>(side))
        return &record;

    // Holds the enemies not yet seen; it shrinks as viewers find them, and the search ends once it
    // is empty.
    std::set<uint32_t> targets;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance))
        if (static_cast<const components::AllegianceComponent&>(*component).side != side
            && positions_.isAirborne(id))
            targets.insert(id);
    if (targets.empty())
        return &record;

    // The first turn counter caps each unit's own range: a cap of 4 and a vision range of 6 give
    // 4. With no counter the unit's range stands alone.
    int32_t limit = INT32_MAX;
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (!counters.empty())
        limit = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second)
                    .fogOfWarSightRange;

    gamerules::ScopedLineOfSightRule rule(mod_, *world_, entities_, positions_, false, false);
    std::vector<uint32_t> seenNow;
    for (const auto& [viewer, component] : entities_.getComponents(ComponentType::Vision)) {
        const auto* allegiance = entities_.get<components::AllegianceComponent>(viewer);
        if (!allegiance || allegiance->side != side)
            continue;
        uint32_t viewerLevel = 0;
        const staticmodel::Hex* viewerHex = positions_.getHexAndLevel(viewer, viewerLevel);
        if (!viewerHex)
            continue;
        const int32_t range
            = std::min(limit, static_cast<const components::VisionComponent&>(*component).range);
        seenNow.clear();
        for (uint32_t target : targets) {
            uint32_t targetLevel = 0;
            const staticmodel::Hex* targetHex = positions_.getHexAndLevel(target, targetLevel);
            if (!targetHex || viewerHex->distanceTo(targetHex) > range)
                continue;
            if (gamerules::hasLineOfSight(
                    viewerHex->getIndex(), viewerLevel, targetHex->getIndex(), targetLevel, *rule)) {
                record.seenEntities.insert(target);
                seenNow.push_back(target);
            }
        }
        // Erasing waits until the loop over targets is done, since removing the current element
        // inside it would invalidate its iterator.
        for (uint32_t target : seenNow)
            targets.erase(target);
        if (targets.empty())
            break;
    }
    return &record;
}

// False also covers entities that are never candidates, such as those on the ground or of the side
// itself.
bool VisionInfo::canSeeEntity(uint32_t side, uint32_t entity)
{
    const Record* record = refresh(side);
    return record && record->seenEntities.count(entity) != 0;
}

} // namespace logic
