// Creates entities from blueprints while a game runs: units and objects that
// scripts spawn, what weapons create, units the army deployer places, and the
// permanent children of composite units after a load or a morph. Finds a free
// hex near the wanted one, counts spawned units for their side, announces the
// entity and links it into a transporter it boarded. It stands with the rules it
// asks (hex entry, the rule queries), in the namespace of the state it fills.
#pragma once

#include "state/SpawnType.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace components
{
class Blueprint;
class ChildLinksComponent;
class BlueprintManager;
} // namespace components
namespace gamerules
{
struct UnitMoveData;
}
namespace logic
{
class CombatInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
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

class Spawner
{
public:
    // Placement searches no further than this many hexes from the wanted one.
    static constexpr int32_t kSearchRadius = 3;
    // A blueprint's permanent children may have children of their own this many
    // levels down, and one spawn makes at most this many entities below its own.
    static constexpr int kMaxChildDepth = 4;
    static constexpr size_t kMaxChildrenPerSpawn = 64;

    Spawner(EntityManager& entities, components::BlueprintManager& blueprints,
        scripting::EventManager& events, logic::PositionInfo& positions, logic::MoveInfo& moves,
        logic::CombatInfo& combat, const staticmodel::Mod& mod);
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;

    // The world of the loaded scenario; null when none is loaded.
    void setWorld(const staticmodel::World* world) { world_ = world; }
    const staticmodel::World* getWorld() const { return world_; }

    // spawnInArea without an area.
    uint32_t spawn(const components::Blueprint* blueprint, uint32_t id, SpawnType type,
        const t2d::utils::Vec3& position, uint32_t side);
    // The new entity's id, or 4294967295 when it could not be placed or created.
    // Loads and morph children create nothing here and give back the id passed in.
    uint32_t spawnInArea(const components::Blueprint* blueprint, uint32_t id, SpawnType type,
        t2d::utils::Vec3 position, uint32_t side, const std::string& area);
    // Creates the permanent children the blueprint names for the parent's empty links.
    void spawnChildren(uint32_t parent, SpawnType type, const components::Blueprint* blueprint);
    // A permanent child of the blueprint is missing, or a link index is out of range.
    bool hasChildToSpawn(
        const components::Blueprint& named, const components::ChildLinksComponent& links) const;
    // After a load: every entity's children, heights of covers, control points
    // and bridges, and the weapon groups of composite units.
    void stateLoaded(bool fromSavedGame, const staticmodel::World& world);
    // Empty when the blueprint's child links may be spawned; otherwise why not, naming
    // the chain of blueprints: a link back to a blueprint above it, links nested deeper
    // than kMaxChildDepth, or more than kMaxChildrenPerSpawn children in all.
    std::string checkChildTree(const components::Blueprint& blueprint);

    // What the movement rules read of a unit the blueprint would make for the side, as
    // they read it of a placed unit: the spawner and the army deployer place by it.
    static gamerules::UnitMoveData describeMover(const components::Blueprint& blueprint, uint32_t side,
        const EntityManager& entities, const staticmodel::Mod& mod);

private:
    // Where the blueprint may stand: position in, the place found out; boarding
    // is set when it gets there by boarding a transporter.
    bool findSpawnHex(const components::Blueprint& blueprint, t2d::utils::Vec3& position, bool useArea,
        uint32_t side, const std::string& area, bool& boarding);
    void countSpawn(uint32_t entity);
    void fixHeight(uint32_t entity);
    void boardTransporter(uint32_t entity);
    // Gives the child a ParentLink (made when missing) naming the parent.
    void setParentLink(uint32_t child, uint32_t parent);
    // Children of a unit with two weapon groups fire as the second group.
    void applyWeaponGroups(uint32_t entity);
    float terrainHeight(float x, float y) const;
    // The blueprint whose "children" a spawn of this one makes, or null.
    static const components::Blueprint* childSource(const components::Blueprint* blueprint);
    // Walks the child links below the last of chain; counts the children met in total.
    std::string walkChildTree(std::vector<const components::Blueprint*>& chain, size_t& total);

    EntityManager& entities_;
    components::BlueprintManager& blueprints_;
    scripting::EventManager& events_;
    logic::PositionInfo& positions_;
    logic::MoveInfo& moves_;
    logic::CombatInfo& combat_;
    const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
    // checkChildTree's answers, so a refused blueprint is reported once per load.
    std::unordered_map<const components::Blueprint*, std::string> childTreeFaults_;
};

} // namespace state
