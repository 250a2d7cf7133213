/*
 * Keeps, for each hex, a list of the ids standing in or covering it, built lazily from the
 * Position components, and converts entity positions to hexes, levels and map points. List queries
 * first bring the lists up to date: a stale index is rebuilt whole, while a requested refresh
 * patches just the entities noted as touched. Touches alone change nothing, so between a move and
 * the next refreshMoved or invalidate the lists still show the old hexes. Conversions such as
 * getHex read the live Position and can therefore disagree with the lists in that interval.
 */
#include "logic/PositionInfo.h"

#include "components/AllegianceComponent.h"
#include "components/FacingComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicTroop.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace logic
{

using components::ComponentType;

PositionInfo::PositionInfo(state::EntityManager& entities, const staticmodel::Mod& mod)
    : entities_(entities)
    , mod_(mod)
{
}

PositionInfo::~PositionInfo() = default;

// Holds the world by pointer, so it must outlive its use here, up to clearWorld or the next
// setWorld. The old lists stay in place until the rebuild releases them.
void PositionInfo::setWorld(const staticmodel::World& world)
{
    world_ = &world;
    grid_ = &world.getGrid();
    stale_ = true;
}

void PositionInfo::clearWorld()
{
    world_ = nullptr;
    grid_ = nullptr;
    // Must come before the clear: occupied_ holds indices into hexLists_, and releasing afterwards
    // would index an empty array.
    releaseLists();
    hexLists_.clear();
    stale_ = true;
}

// World and grid stay set, and the emptied vectors wait in spareLists_, so the rebuild for the
// reloaded state can reuse their memory.
void PositionInfo::reset()
{
    releaseLists();
    hexLists_.clear();
    stale_ = true;
}

void PositionInfo::invalidate()
{
    stale_ = true;
}

void PositionInfo::positionTouched(uint32_t entity)
{
    // A rebuild to come reads every position anyway.
    if (stale_)
        return;
    // Catches only immediate repeats, which is cheap; other duplicates are removed by the
    // compaction below or in applyTouched.
    if (touched_.empty() || touched_.back() != entity)
        touched_.push_back(entity);
    // Readers that take the component writable note the same entities again and again.
    if (touched_.size() > 1024 && touched_.size() > 2 * listed_.size()) {
        // Bounds the memory when touches pile up without a refresh. With 600 listed entities this
        // first runs at 1201 entries, with 100 at 1025. Losing the order of the touches is
        // harmless, because applyTouched sorts them anyway.
        std::sort(touched_.begin(), touched_.end());
        touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
    }
}

// Has no effect while the lists are stale, since the full rebuild takes precedence and clears this
// flag.
void PositionInfo::refreshMoved()
{
    refreshDue_ = true;
}

// Patches the lists for the touched entities and falls back to a full rebuild for any case it
// cannot patch. Leaving halfway is fine, because rebuild discards the partly patched lists along
// with touched_.
void PositionInfo::applyTouched()
{
    refreshDue_ = false;
    if (!world_ || edgeCovering_ > 0) {
        rebuild();
        return;
    }
    std::sort(touched_.begin(), touched_.end());
    touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
    for (uint32_t entity : touched_) {
        // Binary search works because rebuild fills listed_ in ascending id order and patching
        // changes only the hex of an entry.
        auto found = std::lower_bound(listed_.begin(), listed_.end(), entity,
            [](const Listed& listed, uint32_t id) { return listed.id < id; });
        const auto* position = entities_.peek<components::PositionComponent>(entity);
        // Positions added or removed invalidate the lists; anything else unforeseen rebuilds them.
        if (found == listed_.end() || found->id != entity || !position) {
            rebuild();
            return;
        }
        const int32_t index = grid_->getHexIndexAt({ position->x, position->y });
        // Maps any position without a hex to -1, as rebuild does, so an entity that stays off the
        // grid compares equal and is skipped.
        const int32_t now = world_->getHex(index) ? index : -1;
        if (now == found->hex)
            continue;
        // edgeCovering_ counts only obstructions that had a hex at the last rebuild. One that has
        // since entered the map, or gained edges, still reaches this point and needs its edge
        // hexes listed too.
        const auto* obstruction = entities_.peek<components::ObstructionComponent>(entity);
        if (obstruction && obstruction->occupiedNeighbours != 0) {
            rebuild();
            return;
        }
        if (found->hex >= 0)
            if (auto& list = hexLists_[static_cast<size_t>(found->hex)]) {
                // The slot keeps its vector even when this empties it, so it stays in occupied_
                // and a later arrival inserts into it directly.
                auto at = std::lower_bound(list->begin(), list->end(), entity);
                if (at != list->end() && *at == entity)
                    list->erase(at);
            }
        if (now >= 0) {
            auto& list = hexLists_[static_cast<size_t>(now)];
            // An empty slot needs append, which also registers it in occupied_; otherwise
            // releaseLists would miss it. An existing list takes the id at its sorted place, to
            // keep the ascending order that queries promise and the search above relies on.
            if (!list)
                append(now, entity);
            else
                list->insert(std::lower_bound(list->begin(), list->end(), entity), entity);
        }
        // Records the new hex so that the next refresh removes the entity from the right list.
        found->hex = now;
    }
    touched_.clear();
}

// Moving each vector out leaves its slot null, which is what append tests to decide whether a hex
// needs registering.
void PositionInfo::releaseLists()
{
    for (int32_t index : occupied_) {
        auto& list = hexLists_[static_cast<size_t>(index)];
        list->clear();
        spareLists_.push_back(std::move(list));
    }
    occupied_.clear();
}

// Adds at the end, so the caller must supply ids in ascending order for a hex that already has a
// list; rebuild does so by walking the ordered Position map.
void PositionInfo::append(int32_t hexIndex, uint32_t entity)
{
    auto& slot = hexLists_[static_cast<size_t>(hexIndex)];
    if (!slot) {
        if (!spareLists_.empty()) {
            slot = std::move(spareLists_.back());
            spareLists_.pop_back();
        } else {
            slot = std::make_unique<std::vector<uint32_t>>();
        }
        occupied_.push_back(hexIndex);
    }
    slot->push_back(entity);
}

template <class F> void PositionInfo::forEachEdgeHex(uint32_t entity, const staticmodel::Hex& own, F f) const
{
    const auto* obstruction = entities_.peek<components::ObstructionComponent>(entity);
    if (!obstruction || obstruction->occupiedNeighbours == 0)
        return;
    const auto* facing = entities_.peek<components::FacingComponent>(entity);
    const int f0 = facing ? staticmodel::facingFromVector({ facing->x, facing->y }) : 0;
    // The bits count directions from the entity's facing, not from the map. With facing 2, bit 5
    // means direction (2 + 5) % 6 = 1. Edges beyond the map have no neighbour and are skipped.
    for (int i = 0; i < staticmodel::DIRECTION_COUNT; ++i)
        if (obstruction->occupiedNeighbours & (1u << i))
            if (const staticmodel::Hex* neighbour = own.getNeighbour((f0 + i) % staticmodel::DIRECTION_COUNT))
                f(neighbour->getIndex());
}

// Without a world it still clears the stale flag and leaves no slots, so queries find nothing
// until setWorld marks the index stale again.
void PositionInfo::rebuild()
{
    stale_ = false;
    refreshDue_ = false;
    touched_.clear();
    listed_.clear();
    edgeCovering_ = 0;
    releaseLists();
    if (!world_) {
        hexLists_.clear();
        return;
    }
    // Every slot is null again after the release; only a new map size reshapes the array.
    if (hexLists_.size() != static_cast<size_t>(world_->getHexCount())) {
        hexLists_.clear();
        hexLists_.resize(static_cast<size_t>(world_->getHexCount()));
    }
    // The Position map is ordered by id, so every list comes out in ascending id
    // order, and an obstruction's edge hexes never list it twice.
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Position)) {
        const auto& position = static_cast<const components::PositionComponent&>(*component);
        const int32_t index = grid_->getHexIndexAt({ position.x, position.y });
        const staticmodel::Hex* hex = world_->getHex(index);
        // Entities off the grid are recorded as well, so that applyTouched can patch them in when
        // they enter the map.
        listed_.push_back({ id, hex ? index : -1 });
        if (!hex)
            continue;
        append(index, id);
        const uint32_t entity = id;
        forEachEdgeHex(id, *hex, [this, entity](int32_t edge) { append(edge, entity); });
        const auto* obstruction = entities_.peek<components::ObstructionComponent>(id);
        if (obstruction && obstruction->occupiedNeighbours != 0)
            ++edgeCovering_;
    }
}

// Null means either an index outside the map or a hex with no list; the queries treat both as
// empty.
const std::vector<uint32_t>* PositionInfo::listAt(int32_t hexIndex) const
{
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= hexLists_.size())
        return nullptr;
    return hexLists_[static_cast<size_t>(hexIndex)].get();
}

const staticmodel::Hex* PositionInfo::getHex(uint32_t entity) const
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    if (!position || !world_)
        return nullptr;
    return world_->getHex(grid_->getHexIndexAt({ position->x, position->y }));
}

// Writes level even when it returns null, so an entity off the grid still reports its height.
const staticmodel::Hex* PositionInfo::getHexAndLevel(uint32_t entity, uint32_t& level) const
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    level = position ? static_cast<uint32_t>(mod_.heightToLevel(position->z)) : 0u;
    return getHex(entity);
}

int32_t PositionInfo::getHexIndex(uint32_t entity) const
{
    const staticmodel::Hex* hex = getHex(entity);
    return hex ? hex->getIndex() : -1;
}

t2d::utils::Vec3 PositionInfo::getPosition(uint32_t entity) const
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    return position ? t2d::utils::Vec3(position->x, position->y, position->z)
                    : t2d::utils::Vec3(0.0f, 0.0f, 0.0f);
}

t2d::utils::Vec2 PositionInfo::getPosition2D(uint32_t entity) const
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    return position ? t2d::utils::Vec2(position->x, position->y) : t2d::utils::Vec2(0.0f, 0.0f);
}

bool PositionInfo::isAirborne(uint32_t entity) const
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    if (!position || !world_)
        return false;
    const float ground
        = staticmodel::getTerrainHeight(world_->getHeightHelper(), true, position->x, position->y);
    return position->z >= ground + 0.2f;
}

// Pushes the unit's hex centre away from the map centre, in the direction of its side's centroid,
// then limits each axis to 0.5 beyond the map.
t2d::utils::Vec2 PositionInfo::getMapEdgeExitPoint(uint32_t entity) const
{
    const staticmodel::Hex* hex = getHex(entity);
    if (!grid_ || !hex)
        return { -1.0f, -1.0f };
    const t2d::utils::Vec2 own = hex->getPosition();
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity);
    // Widened to 64 bits so that -1 matches no side. An entity without allegiance thus finds
    // nobody, and its own hex serves as the centroid.
    const int64_t side = allegiance ? static_cast<int64_t>(allegiance->side) : -1;

    t2d::utils::Vec2 sum(0.0f, 0.0f);
    int32_t count = 0;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        if (static_cast<int64_t>(static_cast<const components::AllegianceComponent&>(*component).side)
            != side)
            continue;
        if (const staticmodel::Hex* standing = getHex(id)) {
            sum = sum + standing->getPosition();
            ++count;
        }
    }
    const t2d::utils::Vec2 centroid = count < 1 ? own : sum / static_cast<float>(count);
    const t2d::utils::Vec2 minCorner = grid_->getMinCorner();
    const t2d::utils::Vec2 maxCorner = grid_->getMaxCorner();
    t2d::utils::Vec2 direction = centroid - (minCorner + maxCorner) / 2.0f;
    // Units gathered at the very centre leave northwards (towards smaller y).
    if (direction.length() <= 1.1920929e-7f)
        direction = { 0.0f, -1.0f };
    direction = direction / direction.length();
    // Width plus height is at least the map's diagonal, so the point ends up outside from any
    // starting hex.
    const float reach = (maxCorner.x - minCorner.x) + (maxCorner.y - minCorner.y);
    t2d::utils::Vec2 exit = own + direction * reach;
    // Each axis is limited separately, so the result can leave the straight line. On a map from
    // (0, 0) to (20, 10), own (12, 4) and centroid (13, 9) give direction (0.6, 0.8) and reach 30;
    // the point (30, 28) becomes the corner (20.5, 10.5).
    if (exit.x > maxCorner.x + 0.5f)
        exit.x = maxCorner.x + 0.5f;
    else if (exit.x < minCorner.x - 0.5f)
        exit.x = minCorner.x - 0.5f;
    if (exit.y > maxCorner.y + 0.5f)
        exit.y = maxCorner.y + 0.5f;
    else if (exit.y < minCorner.y - 0.5f)
        exit.y = minCorner.y - 0.5f;
    return exit;
}

void PositionInfo::getEntitiesInHexIndex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out)
{
    ensureBuilt();
    // Membership comes from the lists, but the mask is tested against the components the entity
    // has now.
    if (const auto* list = listAt(hexIndex))
        for (uint32_t id : *list)
            if (entities_.hasComponents(id, mask))
                out.push_back(id);
}

void PositionInfo::getEntitiesInHex(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out)
{
    if (hex)
        getEntitiesInHexIndex(hex->getIndex(), mask, out);
}

void PositionInfo::collectEntitiesInHex(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out)
{
    if (!hex)
        return;
    ensureBuilt();
    if (const auto* list = listAt(hex->getIndex()))
        for (uint32_t id : *list)
            if (entities_.hasComponents(id, mask))
                out.insert(id);
}

// An obstruction covering several of these hexes is appended once for each, and ids ascend only
// within one hex. Callers needing unique ids can use the set-based queries.
void PositionInfo::getEntitiesInHexAndNeighbours(
    const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out)
{
    if (!hex)
        return;
    getEntitiesInHex(hex, mask, out);
    getEntitiesInNeighbours(hex, mask, out);
}

void PositionInfo::getEntitiesInNeighbours(
    const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out)
{
    if (!hex)
        return;
    for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d)
        getEntitiesInHex(hex->getNeighbour(d), mask, out);
}

void PositionInfo::collectEntitiesInNeighbours(
    const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out)
{
    if (!hex)
        return;
    for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d)
        collectEntitiesInHex(hex->getNeighbour(d), mask, out);
}

void PositionInfo::collectEntitiesAtDistanceTwo(
    const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out)
{
    if (!hex)
        return;
    for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d) {
        const staticmodel::Hex* neighbour = hex->getNeighbour(d);
        if (!neighbour)
            continue;
        // Going straight on reaches a corner of the ring, and turning by one direction reaches the
        // hex between two corners: 6 x 2 = 12 hexes, each visited once. For d = 5 the turn wraps
        // round to direction 0.
        collectEntitiesInHex(neighbour->getNeighbour(d), mask, out);
        collectEntitiesInHex(neighbour->getNeighbour((d + 1) % staticmodel::DIRECTION_COUNT), mask, out);
    }
}

bool PositionInfo::hexHasEntityWith(int32_t hexIndex, uint64_t mask)
{
    ensureBuilt();
    if (const auto* list = listAt(hexIndex))
        for (uint32_t id : *list)
            if (entities_.hasComponents(id, mask))
                return true;
    return false;
}

// Also true for an edge hex that the entity's obstruction covers, not just for the hex under its
// position.
bool PositionInfo::hexContainsEntity(int32_t hexIndex, uint32_t entity)
{
    ensureBuilt();
    if (const auto* list = listAt(hexIndex))
        for (uint32_t id : *list)
            if (id == entity)
                return true;
    return false;
}

// Works from the live position and facing without touching the lists, using the same edge walk as
// rebuild.
bool PositionInfo::collectOccupiedHexes(uint32_t entity, std::set<int32_t>& out)
{
    const staticmodel::Hex* hex = getHex(entity);
    if (!hex)
        return false;
    out.insert(hex->getIndex());
    forEachEdgeHex(entity, *hex, [&out](int32_t edge) { out.insert(edge); });
    return true;
}

// Leads from a covered edge hex back to the obstruction's base: if an entity in hex 40 also covers
// 41, asking for 41 gives 40. With several candidates the lowest id wins.
int32_t PositionInfo::findObstructionOwnerHex(const staticmodel::Hex* hex)
{
    if (!hex)
        return -1;
    ensureBuilt();
    const auto* list = listAt(hex->getIndex());
    if (!list)
        return -1;
    for (uint32_t id : *list) {
        const auto* obstruction = entities_.get<components::ObstructionComponent>(id);
        if (obstruction && obstruction->occupiedNeighbours != 0)
            if (const staticmodel::Hex* own = getHex(id))
                return own->getIndex();
    }
    return -1;
}

// Later units overwrite earlier ones, so each slot ends with the highest id of its kind. Infantry
// 3, cavalry 5 and leader 9 give infantryOrCavalry 5, leader 9 and lastClass Leader.
NapoleonicStackInfo PositionInfo::getNapoleonicStackInfo(int32_t hexIndex)
{
    NapoleonicStackInfo info;
    std::vector<uint32_t> units;
    getEntitiesInHexIndex(hexIndex,
        components::componentMask(
            ComponentType::Allegiance, ComponentType::BehaviourTree, ComponentType::NapoleonicDefence),
        units);
    using Troop = staticmodel::NapoleonicTroopType;
    for (uint32_t id : units) {
        info.units.push_back(id);
        const auto* quality = entities_.get<components::QualityComponent>(id);
        if (quality && quality->leader) {
            info.leader = id;
            info.lastClass = NapoleonicStackInfo::Leader;
            // A leader takes no troop slot, whatever its troop type.
            continue;
        }
        // The mask required NapoleonicDefence, hence no null check.
        switch (entities_.get<components::NapoleonicDefenceComponent>(id)->troopType) {
        case Troop::Infantry:
            info.infantryOrCavalry = id;
            info.lastClass = NapoleonicStackInfo::Infantry;
            break;
        case Troop::Artillery:
            info.artillery = id;
            info.lastClass = NapoleonicStackInfo::Artillery;
            break;
        case Troop::ArmouredCavalry:
        case Troop::HeavyCavalry:
        case Troop::Lancers:
        case Troop::LightCavalry:
            info.infantryOrCavalry = id;
            info.lastClass = NapoleonicStackInfo::Cavalry;
            break;
        // Other troop types appear in units but leave the slots and lastClass as they were.
        default:
            break;
        }
    }
    return info;
}

} // namespace logic
