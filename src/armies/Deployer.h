// Puts the armies of a starting game on the map: a force-builder army is split into
// groups that arrive at once and groups held back as reserves, its units are spread
// over the hexes of their side's deployment areas (the front first) facing the enemy,
// and a campaign's rosters go to their deployment points. During play it brings held
// back units on for the scripts and lays out the arrival hexes of preplanned units.
#pragma once

#include "scripting/ReserveDeployer.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace components
{
class Blueprint;
class BlueprintManager;
struct DraftEntity;
} // namespace components
namespace core
{
class PlayerManager;
}
namespace gamerules
{
class Die;
class MovementAbility;
} // namespace gamerules
namespace logic
{
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
class Spawner;
} // namespace state
namespace staticmodel
{
class InterpenetrationTypeList;
class Mod;
class World;
} // namespace staticmodel

namespace armies
{

class ArmySpecChoice;
class ArmySpecGroup;
class DeploymentLog;
class UnitRoster;
struct RosterEntry;

// Moves every entity in the entity's child links that has a Position by the
// entity's displacement (newPosition - oldPosition).
void shiftChildPositions(uint32_t entity, t2d::utils::Vec3 oldPosition, t2d::utils::Vec3 newPosition,
    state::EntityManager& entities);

class Deployer : public scripting::ReserveDeployer
{
public:
    // Where units go that have no place on the map yet.
    static constexpr t2d::utils::Vec3 kOffMapPosition { -2.0f, 0.0f, 0.0f };
    static constexpr t2d::utils::Vec3 kAirStrikePosition { -4.0f, -4.0f, 1.5f };
    static constexpr t2d::utils::Vec3 kNoAreaPosition { 2.0f, 2.0f, 0.0f };

    // How a chosen army splits: leaf group indexes in ascending order, the points of
    // the chosen groups and of those arriving at once, and the log table of the split.
    struct ReserveSplit {
        std::vector<int32_t> immediate;
        std::vector<int32_t> reserves;
        int32_t total = 0;
        int32_t immediatePoints = 0;
        std::string table;
    };

    // Subscribes to OffMapLayout for the deployer's life.
    Deployer(state::EntityManager& entities, state::Spawner& spawner, core::PlayerManager& players,
        const staticmodel::InterpenetrationTypeList& interpenetrationTypes,
        components::BlueprintManager& blueprints, logic::PositionInfo& positions,
        logic::EntityInfo& entityInfo, gamerules::Die& die, const staticmodel::Mod& mod,
        scripting::EventManager& events, DeploymentLog& gameLog);
    ~Deployer();
    Deployer(const Deployer&) = delete;
    Deployer& operator=(const Deployer&) = delete;

    // The world of the loaded scenario. The hex shuffles are seeded anew here: from the
    // run's seed when one was given, else from the clock.
    void setWorld(const staticmodel::World& world);
    // The scenario goes: the blueprints made for its units go with it.
    void clearWorld();
    const staticmodel::World* getWorld() const { return world_; }
    // A seeded run shuffles the deployment hexes alike every time a scenario starts.
    void setSeed(uint64_t seed);

    // Deploys one force-builder army for the side.
    void deployArmy(const ArmySpecChoice& choice, uint32_t side);
    // Deploys a campaign's core force, then its support (either may be null), for the
    // side, or for the local player.
    void deployRosters(const UnitRoster* core, const UnitRoster* support, uint32_t side);
    void deployRosters(const UnitRoster* core, const UnitRoster* support);
    // Brings up to count of the side's units that have not arrived onto their arrival points.
    void addReserves(uint32_t side, uint32_t count) override;
    // The coming game deployed nothing: preplanned arrivals are no longer laid out.
    void clearArmiesDeployed() { armiesDeployed_ = false; }
    bool areArmiesDeployed() const { return armiesDeployed_; }

    // The side's candidate hexes ordered by distance from the enemy's areas, with the
    // positions in that order where a new distance band starts.
    struct HexOrder {
        std::vector<int32_t> hexes;
        std::vector<float> distances;
        std::vector<size_t> bandStarts;
        std::vector<t2d::utils::Vec2> enemyCentres;
    };

    // The side's hexes in the areas of those names ("front" for "deploy0-front"), for
    // count units: nearest the enemy's areas first, some moved to the back when the
    // units are fewer than the hexes.
    HexOrder orderDeploymentHexes(uint32_t side, const std::set<std::string>& areas, size_t count);

    // deployArmy's first step: draws the reserves from the game's die under the
    // scenario's reserve percentage and logs the split at debug level.
    ReserveSplit chooseReserves(const ArmySpecChoice& choice);

private:
    // What deployEntity needs of its group.
    struct GroupPlacement {
        const ArmySpecGroup* group = nullptr;
        std::string areaName;
        uint32_t side = 0;
        bool reserve = false;
        bool offMap = false;
        std::vector<uint32_t> spawned;
    };
    // A minimal-standard generator for one shuffle.
    class HexShuffle
    {
    public:
        explicit HexShuffle(uint32_t seed);
        void shuffle(std::vector<int32_t>& hexes);

    private:
        uint32_t next();
        uint32_t state_;
    };

    void collectDeploymentAreas(const ArmySpecChoice& choice, const std::set<int32_t>& reserves,
        std::set<std::string>& areas, size_t& count);
    void deployEntity(const std::string& blueprintName, const components::DraftEntity* slots,
        GroupPlacement& placement, const HexOrder& order);
    // The hex an entity of the area goes to, and whether it boards a transporter there.
    int32_t chooseHex(const components::Blueprint& blueprint, const gamerules::MovementAbility* ability,
        uint32_t side, const std::set<int32_t>& area, const std::vector<uint32_t>& spawned,
        const HexOrder& order, bool& boarding);
    // Spawns the blueprint with the entry's own components (slots may be null) under the
    // id (state::kNoEntity: an automatic one).
    uint32_t spawnWithComponents(const components::DraftEntity* slots, const components::Blueprint& blueprint,
        t2d::utils::Vec3 position, uint32_t side, uint32_t id);
    void faceNearestEnemy(
        uint32_t entity, t2d::utils::Vec3 position, const std::vector<t2d::utils::Vec2>& enemy);
    bool canPlace(const components::Blueprint& blueprint, uint32_t side,
        const gamerules::MovementAbility* ability, int32_t hex, int& report);
    void boardTransport(uint32_t entity);
    void deployRosterEntry(const RosterEntry& entry, bool core, uint32_t side, uint32_t difficulty,
        std::set<uint32_t>& usedPoints);
    void layOutOffMapPlans();
    bool isAirStrikeUnit(const components::Blueprint& blueprint) const;
    float reservesPercentage() const;
    // The seed of the next hex shuffle, drawn from the deployer's own source.
    uint32_t nextShuffleSeed();

    state::EntityManager& entities_;
    state::Spawner& spawner_;
    core::PlayerManager& players_;
    // Held for the placement rules to come; none reads it yet.
    [[maybe_unused]] const staticmodel::InterpenetrationTypeList& interpenetrationTypes_;
    components::BlueprintManager& blueprints_;
    logic::PositionInfo& positions_;
    logic::EntityInfo& entityInfo_;
    gamerules::Die& die_;
    const staticmodel::Mod& mod_;
    scripting::EventManager& events_;
    DeploymentLog& gameLog_;
    const staticmodel::World* world_ = nullptr;
    bool armiesDeployed_ = false;
    uint64_t seedSource_ = 0;
    uint64_t fixedSeed_ = 0;
    bool hasFixedSeed_ = false;
    // The unnamed blueprints of the scenario's deployed units; freed with the world.
    std::vector<std::unique_ptr<components::Blueprint>> madeBlueprints_;
};

} // namespace armies
