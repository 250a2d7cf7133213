// The map facts that movement needs and that change only when units act: each
// side's zone of control, the hexes holding minefields and the fixed obstacle of
// every hex. Rebuilt whenever an action completes, so a unit that moves, dies or
// spawns during an action changes them only when the action is over. Also answers
// the formation changes that terrain forces on entering units, a unit's
// close-assault mode and its movement allowance. Built once by the composition root.
#pragma once

#include "components/DefenceEnums.h"
#include "components/ObstructionComponent.h"
#include "logic/SideZoneOfControl.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace components
{
class Blueprint;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Hex;
class InterpenetrationType;
class Mod;
class World;
} // namespace staticmodel

namespace logic
{

class EntityInfo;
class PositionInfo;

// Close-assault modes: how a unit may enter an enemy zone of control.
inline constexpr int32_t kCloseAssaultNone = 0;
inline constexpr int32_t kCloseAssaultEndsMove = 1;
inline constexpr int32_t kCloseAssaultBlocked = 2;

class MoveInfo
{
public:
    // Without a world; rebuilds after every ActionCompleted.
    MoveInfo(state::EntityManager& entities, PositionInfo& positions, scripting::EventManager& events,
        const staticmodel::Mod& mod);
    ~MoveInfo();
    MoveInfo(const MoveInfo&) = delete;
    MoveInfo& operator=(const MoveInfo&) = delete;

    // The morph cycles a forced formation change looks in; set once.
    void setEntityInfo(EntityInfo& entityInfo);
    // One zone record for every Side entity of the loaded state, then a rebuild.
    void setWorld(const staticmodel::World& world);
    // Rebuilds for a state reloaded on the same world.
    void reset();
    void clearWorld();
    const staticmodel::World* getWorld() const { return world_; }

    // Zones of control; false without a world and for a hex outside the map.
    bool isHexInEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const;
    // ... and the side sees one of the neighbour hexes the enemy exerts it from.
    bool isHexInVisibleEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const;
    // The same tests on each of the hex's neighbours, for movers that cover them.
    bool isNeighbourInEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const;
    bool isNeighbourInVisibleEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const;
    bool isEntityInEnemyZoneOfControl(uint32_t entity) const;
    // Null without a side record.
    const SideZoneOfControl* getSideZoneOfControl(uint32_t side) const;

    bool hexHasMinefield(int32_t hexIndex) const { return minefieldHexes_.count(hexIndex) != 0; }
    // Null outside the map.
    const staticmodel::InterpenetrationType* getFixedObstacle(int32_t hexIndex) const;

    // Whether stepping from one hex into the other forces the unit into another
    // formation; out receives the formation it must take.
    bool getEntryMorph(uint32_t entity, const staticmodel::Hex* from, const staticmodel::Hex* to,
        components::MorphTo& out) const;
    // Whether a unit built from the blueprint keeps its formation in the hex.
    bool isFormationAllowedInHex(const components::Blueprint* blueprint, const staticmodel::Hex* hex) const;
    // Removes the morph targets of the entity that may not stand in the hex.
    void removeBlueprintsNotAllowedInHex(
        std::vector<const components::Blueprint*>& blueprints, const staticmodel::Hex* hex, uint32_t entity);

    int32_t getCloseAssaultMode(uint32_t entity) const;
    float getMovementAllowance(uint32_t entity) const;

private:
    void rebuild();
    // Whether the unit in the formation may stand where these obstructions are.
    bool formationAllowed(components::NapoleonicFormation formation, const staticmodel::Hex& hex,
        const std::vector<uint32_t>& obstructions) const;
    bool followsLeaderAssistedMove(uint32_t entity) const;

    state::EntityManager& entities_;
    PositionInfo& positions_;
    scripting::EventManager& events_;
    const staticmodel::Mod& mod_;
    EntityInfo* entityInfo_ = nullptr;
    const staticmodel::World* world_ = nullptr;
    std::vector<const staticmodel::InterpenetrationType*> fixedObstacles_;
    std::set<int32_t> minefieldHexes_;
    // Ordered, like every container the rules walk, though no answer depends on the order.
    std::map<uint32_t, SideZoneOfControl> zones_;
};

} // namespace logic
