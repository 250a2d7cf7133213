// Which airborne enemy entities a side can see. Hexes of the fog of war live in
// each side's visible hexes; aircraft may be seen beyond them, so they are
// judged here by the sight range and the line of sight of the side's units.
// The drawing system and the possible ranged attacks ask it. Each side's answer
// is worked out once per change (a spawn, a change of sides or of hexes) and
// kept until the next one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace scripting
{
class EventManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace state
{
class EntityManager;
}

namespace logic
{

class PositionInfo;

class VisionInfo
{
public:
    VisionInfo(state::EntityManager& entities, PositionInfo& positions, const staticmodel::Mod& mod,
        scripting::EventManager& events);
    VisionInfo(const VisionInfo&) = delete;
    VisionInfo& operator=(const VisionInfo&) = delete;
    ~VisionInfo();

    void setWorld(const staticmodel::World& world);
    // Forgets every side's answer (also on a reload of the state).
    void reset();
    void clearWorld();
    const staticmodel::World* getWorld() const { return world_; }

    // Whether the side (a side entity) sees the entity, an airborne unit of another side.
    bool canSeeEntity(uint32_t side, uint32_t entity);

private:
    struct Record {
        std::set<uint32_t> seenEntities;
        bool dirty = true;
    };

    void markAllDirty();
    Record* refresh(uint32_t side);

    state::EntityManager& entities_;
    PositionInfo& positions_;
    const staticmodel::Mod& mod_;
    scripting::EventManager& events_;
    const staticmodel::World* world_ = nullptr;
    // By side id; ordered so that nothing depends on hashing.
    std::map<uint32_t, std::unique_ptr<Record>> seen_;
    std::vector<std::unique_ptr<Record>> spareRecords_;
};

} // namespace logic
