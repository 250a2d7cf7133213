// The per-hex index of the entities on the map, and the conversions between an
// entity and its hex, height level and map position. The entity store marks it
// stale whenever positions may have changed, and the loaded world comes from the
// simulation's one owner of it; the lists are rebuilt from the Position
// components by the first query that needs them. Movement, path search, line of sight, combat, orders and the
// AI ask it from inner loops, so a list query is a slot lookup and a mask test per entity.
#pragma once

#include "logic/NapoleonicStackInfo.h"
#include "state/EntityChangeListener.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace staticmodel
{
class Hex;
class HexGrid;
class Mod;
class World;
} // namespace staticmodel

namespace state
{
class EntityManager;
}

namespace logic
{

class PositionInfo : public state::EntityChangeListener
{
public:
    PositionInfo(state::EntityManager& entities, const staticmodel::Mod& mod);
    PositionInfo(const PositionInfo&) = delete;
    PositionInfo& operator=(const PositionInfo&) = delete;
    ~PositionInfo();

    // Keeps the world; the lists are stale until rebuilt.
    void setWorld(const staticmodel::World& world);
    // Forgets the world and the lists.
    void clearWorld();
    // Empties the lists for a reload of the state on the same world.
    void reset();
    // The next list query rebuilds the lists from the Position components.
    void invalidate() override;
    // Notes an entity whose Position was handed out writable since the lists were built.
    void positionTouched(uint32_t entity) override;
    // The next list query brings the lists up to date with the positions touched
    // since they were built, as a rebuild would, moving only the entities that
    // changed hex: what a step that moves a few units of many asks.
    void refreshMoved();

    // Conversions; none of them needs the lists.
    // The hex under the entity's (x, y); null without a Position, outside the grid or without a world.
    const staticmodel::Hex* getHex(uint32_t entity) const;
    // The hex as getHex; level is z in hill levels, rounded half to even (0 without a Position).
    const staticmodel::Hex* getHexAndLevel(uint32_t entity, uint32_t& level) const;
    // -1 when there is no such hex.
    int32_t getHexIndex(uint32_t entity) const;
    // The zero vector without a Position.
    t2d::utils::Vec3 getPosition(uint32_t entity) const;
    t2d::utils::Vec2 getPosition2D(uint32_t entity) const;
    // At least 0.2 world units above the ground under it.
    bool isAirborne(uint32_t entity) const;
    // Where a unit leaving the map goes: beyond the edge on the side where its own
    // side's units stand, seen from the map's centre; (-1, -1) without a grid or a hex.
    t2d::utils::Vec2 getMapEdgeExitPoint(uint32_t entity) const;

    // List queries: each appends the listed entities that have every type of the
    // mask (0 takes every existing one), in ascending id order per hex, and never
    // clears what the caller passed in.
    void getEntitiesInHexIndex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out);
    void getEntitiesInHex(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out);
    void collectEntitiesInHex(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out);
    // The hex's own entities, then those of neighbours 0 to 5.
    void getEntitiesInHexAndNeighbours(
        const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out);
    void getEntitiesInNeighbours(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out);
    void collectEntitiesInNeighbours(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out);
    // The ring of twelve hexes two steps away, reached through the existing neighbours only.
    void collectEntitiesAtDistanceTwo(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out);
    bool hexHasEntityWith(int32_t hexIndex, uint64_t mask);
    bool hexContainsEntity(int32_t hexIndex, uint32_t entity);
    // The entity's hex and the edge hexes its obstruction covers; false without a
    // Position or outside the grid.
    bool collectOccupiedHexes(uint32_t entity, std::set<int32_t>& out);
    // The own hex of the first listed obstruction with edges; -1 when none.
    int32_t findObstructionOwnerHex(const staticmodel::Hex* hex);
    NapoleonicStackInfo getNapoleonicStackInfo(int32_t hexIndex);

    bool isStale() const { return stale_; }
    const staticmodel::World* getWorld() const { return world_; }

private:
    void rebuild();
    void ensureBuilt()
    {
        if (stale_)
            rebuild();
        else if (refreshDue_)
            applyTouched();
    }
    void applyTouched();
    void append(int32_t hexIndex, uint32_t entity);
    void releaseLists();
    const std::vector<uint32_t>* listAt(int32_t hexIndex) const;
    // Calls f(hex index) for each edge hex an obstruction covers beside its own hex.
    template <class F> void forEachEdgeHex(uint32_t entity, const staticmodel::Hex& own, F f) const;

    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
    const staticmodel::HexGrid* grid_ = nullptr;
    bool stale_ = true;
    // One slot per hex index; null for an empty hex.
    std::vector<std::unique_ptr<std::vector<uint32_t>>> hexLists_;
    // The slots that hold a list, so that a rebuild touches only those.
    std::vector<int32_t> occupied_;
    // Emptied lists that the next rebuild reuses before allocating.
    std::vector<std::unique_ptr<std::vector<uint32_t>>> spareLists_;
    // The hex each entity with a Position is listed in (-1 off the grid), by id.
    struct Listed {
        uint32_t id;
        int32_t hex;
    };
    std::vector<Listed> listed_;
    // Listed entities whose obstruction covers edge hexes: these follow the
    // entity's facing too, so with any of them a refresh rebuilds everything.
    size_t edgeCovering_ = 0;
    // Entities that may have moved since the lists were built, and whether the
    // next query must look at them.
    std::vector<uint32_t> touched_;
    bool refreshDue_ = false;
};

} // namespace logic
