// The commands through which scenario scripts (and any other command string) change the running
// game: end it, set objectives, scores and points, spawn, remove and change units, steer the
// computer opponent of a unit, move a side's camera, prompt the end of a turn and bring reserves on.
// They keep no state of their own; everything they change lives in the loaded scenario's components,
// and run without a scenario they find nothing and change nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace components
{
class ControlPointComponent;
}
namespace replay
{
class GameLogWriter;
}
namespace state
{
class EntityManager;
class SpawnableManager;
class Spawner;
} // namespace state
namespace staticmodel
{
class World;
}

namespace scripting
{
class CameraMover;
class CommandManager;
class EventManager;
class InGameUIHooks;
class ReserveDeployer;
} // namespace scripting

namespace gamerules
{

class StateCommands
{
public:
    // Registers the 32 commands with the command manager.
    StateCommands(state::EntityManager& entities, state::SpawnableManager& spawnables,
        state::Spawner& spawner, scripting::CommandManager& commands, scripting::EventManager& events,
        replay::GameLogWriter& gameLog);
    // Takes the commands back, so that none outlives this object.
    ~StateCommands();
    StateCommands(const StateCommands&) = delete;
    StateCommands& operator=(const StateCommands&) = delete;

    // Late links, each set once its object exists; until then the commands that need it do nothing.
    // "morph" changes a unit's blueprint through the behaviour-tree system.
    using Morph = std::function<void(uint32_t entity, const std::string& blueprint)>;
    void setMorph(Morph morph) { morph_ = std::move(morph); }
    // "setControl" redraws a control point's flag for its new side through the control-point system.
    using FlagUpdate
        = std::function<void(uint32_t point, const components::ControlPointComponent& controlPoint)>;
    void setFlagUpdate(FlagUpdate update) { updateFlag_ = std::move(update); }
    void setCameraMover(scripting::CameraMover* camera) { camera_ = camera; }
    void setInGameUI(scripting::InGameUIHooks* ui) { inGameUI_ = ui; }
    void setReserveDeployer(scripting::ReserveDeployer* deployer) { deployer_ = deployer; }

    // After a full load: the spawner places units on this world.
    void setWorld(const staticmodel::World* world);
    // When the game is unloaded: no world, and the scenario's spawnable templates are forgotten.
    void clearWorld();

    void victory(uint32_t side);
    void draw();
    void setObjectiveState(uint32_t objective, uint32_t state);
    void spawn(int id, const std::string& spawnable, uint32_t notCounted);
    void setTriggerVar(const std::string& trigger, const std::string& variable, const std::string& value);
    void removeEntity(uint32_t entity);
    void moveCamera(uint32_t side, float x, float y);
    void moveCameraToUnit(uint32_t side, uint32_t entity);
    void inflictStrengthLoss(uint32_t entity, int loss);
    void setControl(uint32_t controlPoint, uint32_t side);
    void setAiStance(uint32_t entity, uint32_t stance);
    void setAiDestinationArea(uint32_t entity, const std::string& area);
    void setAiAvoidArea(uint32_t entity, const std::string& area);
    void setLossesLimitLine(uint32_t side, float value);
    void setSide(uint32_t entity, uint32_t side);
    void setFogOfWarSightRange(uint32_t range);
    void setActionPoints(uint32_t side, uint32_t points);
    void setRandomActionPoints(uint32_t side, uint32_t points);
    void morph(uint32_t entity, const std::string& blueprint);
    void setScenarioPoints(uint32_t side, uint32_t points);
    void spawnInArea(int id, const std::string& spawnable, uint32_t notCounted, const std::string& area);
    void setCeasefire(uint32_t flag);
    void promptEndTurn();
    void setAiDestinationPriority(uint32_t entity, uint32_t flag);
    void addReserves(uint32_t side, uint32_t count);
    void setReservesPercentage(float percentage);
    void setQuality(uint32_t entity, uint32_t quality);
    void spawnAtIDLocation(int id, const std::string& spawnable, uint32_t location);
    void scoreAdHocVPs(uint32_t side, int points);
    void iterateUnits();
    void setScore(uint32_t side, float score);
    // Ends the game; the side whose score is positive and above every other wins, else a draw.
    void gameOver();

private:
    void endGame(uint32_t winner);
    void spawnAt(int id, const std::string& spawnable, uint32_t type, float x, float y, float z,
        const std::string& area);

    state::EntityManager& entities_;
    state::SpawnableManager& spawnables_;
    state::Spawner& spawner_;
    scripting::CommandManager& commands_;
    scripting::EventManager& events_;
    replay::GameLogWriter& gameLog_;
    Morph morph_;
    FlagUpdate updateFlag_;
    scripting::CameraMover* camera_ = nullptr;
    scripting::InGameUIHooks* inGameUI_ = nullptr;
    scripting::ReserveDeployer* deployer_ = nullptr;
};

} // namespace gamerules
