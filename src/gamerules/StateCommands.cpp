#include "gamerules/StateCommands.h"

#include "components/AIComponent.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "components/ControlPointComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EntityDestruction.h"
#include "gamerules/Spawner.h"
#include "replay/records/GameLogWriter.h"
#include "scripting/CameraMover.h"
#include "scripting/CommandManager.h"
#include "scripting/InGameUIHooks.h"
#include "scripting/ReserveDeployer.h"
#include "scripting/ScriptState.h"
#include "state/EntityManager.h"
#include "state/SpawnableManager.h"
#include "t2d/utils/Geometry.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace gamerules
{

namespace
{

using components::componentMask;
using components::ComponentType;

constexpr uint32_t kNone = state::kNoEntity;
constexpr int32_t kMaxSightRange = components::TurnCounterComponent::kMaxSightRange;

// a + b held within the range of a 32-bit signed integer.
int32_t saturatingAdd(int32_t a, int64_t b)
{
    const int64_t sum = int64_t { a } + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A float truncated toward zero, held within the range of a 32-bit signed integer (NaN gives 0).
int32_t truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

StateCommands::StateCommands(state::EntityManager& entities, state::SpawnableManager& spawnables,
    state::Spawner& spawner, scripting::CommandManager& commands, scripting::EventManager& events,
    replay::GameLogWriter& gameLog)
    : entities_(entities)
    , spawnables_(spawnables)
    , spawner_(spawner)
    , commands_(commands)
    , events_(events)
    , gameLog_(gameLog)
{
    const void* owner = this;
    commands.addCommand(
        "victory", [this](unsigned side) { victory(side); }, {}, owner);
    commands.addCommand(
        "draw", [this] { draw(); }, {}, owner);
    commands.addCommand(
        "setObjectiveState", [this](unsigned objective, unsigned s) { setObjectiveState(objective, s); }, {},
        owner);
    commands.addCommand(
        "spawn",
        [this](int id, const std::string& name, unsigned notCounted) { spawn(id, name, notCounted); }, {},
        owner);
    commands.addCommand(
        "setTriggerVar",
        [this](const std::string& trigger, const std::string& variable, const std::string& value) {
            setTriggerVar(trigger, variable, value);
        },
        {}, owner);
    commands.addCommand(
        "removeEntity", [this](unsigned entity) { removeEntity(entity); }, {}, owner);
    commands.addCommand(
        "moveCamera", [this](unsigned side, float x, float y) { moveCamera(side, x, y); }, {}, owner);
    commands.addCommand(
        "moveCameraToUnit", [this](unsigned side, unsigned entity) { moveCameraToUnit(side, entity); }, {},
        owner);
    commands.addCommand(
        "inflictStrengthLoss", [this](unsigned entity, int loss) { inflictStrengthLoss(entity, loss); }, {},
        owner);
    commands.addCommand(
        "setControl", [this](unsigned point, unsigned side) { setControl(point, side); }, {}, owner);
    commands.addCommand(
        "setAiStance", [this](unsigned entity, unsigned stance) { setAiStance(entity, stance); }, {}, owner);
    commands.addCommand(
        "setAiDestinationArea",
        [this](unsigned entity, const std::string& area) { setAiDestinationArea(entity, area); }, {}, owner);
    commands.addCommand(
        "setAiAvoidArea", [this](unsigned entity, const std::string& area) { setAiAvoidArea(entity, area); },
        {}, owner);
    commands.addCommand(
        "setLossesLimitLine", [this](unsigned side, float value) { setLossesLimitLine(side, value); }, {},
        owner);
    commands.addCommand(
        "setSide", [this](unsigned entity, unsigned side) { setSide(entity, side); }, {}, owner);
    commands.addCommand(
        "setFogOfWarSightRange", [this](unsigned range) { setFogOfWarSightRange(range); }, {}, owner);
    commands.addCommand(
        "setActionPoints", [this](unsigned side, unsigned points) { setActionPoints(side, points); }, {},
        owner);
    commands.addCommand(
        "setRandomActionPoints",
        [this](unsigned side, unsigned points) { setRandomActionPoints(side, points); }, {}, owner);
    commands.addCommand(
        "morph", [this](unsigned entity, const std::string& blueprint) { morph(entity, blueprint); }, {},
        owner);
    commands.addCommand(
        "setScenarioPoints", [this](unsigned side, unsigned points) { setScenarioPoints(side, points); }, {},
        owner);
    commands.addCommand(
        "spawnInArea",
        [this](int id, const std::string& name, unsigned notCounted, const std::string& area) {
            spawnInArea(id, name, notCounted, area);
        },
        {}, owner);
    commands.addCommand(
        "setCeasefire", [this](unsigned flag) { setCeasefire(flag); }, {}, owner);
    commands.addCommand(
        "promptEndTurn", [this] { promptEndTurn(); }, {}, owner);
    commands.addCommand(
        "setAiDestinationPriority",
        [this](unsigned entity, unsigned flag) { setAiDestinationPriority(entity, flag); }, {}, owner);
    commands.addCommand(
        "addReserves", [this](unsigned side, unsigned count) { addReserves(side, count); }, {}, owner);
    commands.addCommand(
        "setReservesPercentage", [this](float percentage) { setReservesPercentage(percentage); }, {}, owner);
    commands.addCommand(
        "setQuality", [this](unsigned entity, unsigned quality) { setQuality(entity, quality); }, {}, owner);
    commands.addCommand(
        "spawnAtIDLocation",
        [this](int id, const std::string& name, unsigned location) { spawnAtIDLocation(id, name, location); },
        {}, owner);
    commands.addCommand(
        "scoreAdHocVPs", [this](unsigned side, int points) { scoreAdHocVPs(side, points); }, {}, owner);
    commands.addCommand(
        "iterateUnits", [this] { iterateUnits(); }, {}, owner);
    commands.addCommand(
        "setScore", [this](unsigned side, float score) { setScore(side, score); }, {}, owner);
    commands.addCommand(
        "gameOver", [this] { gameOver(); }, {}, owner);
}

StateCommands::~StateCommands()
{
    commands_.removeCommands(this);
}

void StateCommands::setWorld(const staticmodel::World* world)
{
    spawner_.setWorld(world);
}

void StateCommands::clearWorld()
{
    spawner_.setWorld(nullptr);
    spawnables_.clear();
}

void StateCommands::endGame(uint32_t winner)
{
    auto* counter = scripting::findTurnCounter(entities_);
    counter->stage = components::TurnCounterStage::Over;
    counter->winner = winner;
    events_.raise(scripting::EventData(scripting::EventId::GameOver));
}

void StateCommands::victory(uint32_t side)
{
    const auto* counter = scripting::findTurnCounter(entities_);
    if (!counter || !entities_.peek<components::SideComponent>(side)
        || counter->stage == components::TurnCounterStage::Over)
        return;
    endGame(side);
}

void StateCommands::draw()
{
    const auto* counter = scripting::findTurnCounter(entities_);
    if (!counter || counter->stage != components::TurnCounterStage::Playing)
        return;
    endGame(kNone);
}

void StateCommands::gameOver()
{
    const auto* counter = scripting::findTurnCounter(entities_);
    const auto& sides = entities_.getComponents(ComponentType::Side);
    if (!counter || counter->stage == components::TurnCounterStage::Over || sides.empty())
        return;
    constexpr float kEpsilon = 1.1920929e-07f;
    float best = std::numeric_limits<float>::min();
    uint32_t winner = kNone;
    bool tie = false;
    for (const auto& [side, component] : sides) {
        const float score = static_cast<const components::SideComponent&>(*component).score;
        if (score > best + kEpsilon) {
            winner = side;
            best = score;
            tie = false;
        } else if (score >= best - kEpsilon) {
            tie = true;
        }
    }
    // Without a positive score nobody has won: a draw, never the first entity id by default.
    endGame(tie ? kNone : winner);
}

void StateCommands::setObjectiveState(uint32_t objective, uint32_t state)
{
    auto* component = entities_.get<components::ObjectiveComponent>(objective);
    if (!component) {
        logger_log(3, "setObjectiveState: entity %u is no objective", objective);
        return;
    }
    if (state > static_cast<uint32_t>(components::ObjectiveState::Info)) {
        logger_log(3,
            "setObjectiveState: no objective state %u (0 blank, 1 attained, 2 failed, 3 information)", state);
        return;
    }
    const auto newState = static_cast<components::ObjectiveState>(state);
    if (component->state == newState)
        return;
    component->state = newState;
    std::optional<uint32_t> side;
    if (const auto* allegiance = entities_.peek<components::AllegianceComponent>(objective))
        side = allegiance->side;
    gameLog_.logObjectiveStateChange(
        objective, side, component->text, components::objectiveStateName(newState));
}

void StateCommands::spawnAt(
    int id, const std::string& spawnable, uint32_t type, float x, float y, float z, const std::string& area)
{
    const components::Blueprint* blueprint = spawnables_.get(spawnable);
    if (!blueprint) {
        logger_log(3, "spawn failed: no such spawnable '%s'", spawnable.c_str());
        return;
    }
    // A unit template without a Position would count for its side yet stand on no hex: invisible to
    // the position index, never fought, never lost.
    const uint64_t unit = components::componentMask(ComponentType::Mobility, ComponentType::BehaviourTree,
        ComponentType::HitPoints, ComponentType::Selectable);
    if (!blueprint->hasComponent(ComponentType::Position) && (blueprint->getComponentMask() & unit) != 0) {
        logger_log(3, "spawn refused: spawnable '%s' has no Position to arrive at", spawnable.c_str());
        return;
    }
    // A negative id lets the store pick a new one; an empty area name places the unit at its position.
    const uint32_t newId = id < 0 ? kNone : static_cast<uint32_t>(id);
    spawner_.spawnInArea(
        blueprint, newId, static_cast<state::SpawnType>(type), t2d::utils::Vec3 { x, y, z }, kNone, area);
}

void StateCommands::spawn(int id, const std::string& spawnable, uint32_t notCounted)
{
    const auto type
        = notCounted == 1 ? state::SpawnType::ScriptSpawnUncounted : state::SpawnType::ScriptSpawn;
    spawnAt(id, spawnable, static_cast<uint32_t>(type), 0, 0, 0, {});
}

void StateCommands::spawnInArea(
    int id, const std::string& spawnable, uint32_t notCounted, const std::string& area)
{
    const auto type
        = notCounted == 1 ? state::SpawnType::ScriptSpawnUncounted : state::SpawnType::ScriptSpawn;
    spawnAt(id, spawnable, static_cast<uint32_t>(type), 0, 0, 0, area);
}

void StateCommands::spawnAtIDLocation(int id, const std::string& spawnable, uint32_t location)
{
    if (!spawnables_.get(spawnable)) {
        logger_log(3, "spawn failed: no such spawnable '%s'", spawnable.c_str());
        return;
    }
    float x = 0, y = 0, z = 0;
    if (const auto* position = entities_.peek<components::PositionComponent>(location)) {
        x = position->x;
        y = position->y;
        z = position->z;
    } else {
        logger_log(3, "spawnAtIDLocation: No positioned entity %u", location);
    }
    spawnAt(id, spawnable, static_cast<uint32_t>(state::SpawnType::ScriptSpawnAtEntity), x, y, z, {});
}

void StateCommands::setTriggerVar(
    const std::string& trigger, const std::string& variable, const std::string& value)
{
    if (components::ScriptComponent* script = scripting::findScriptComponent(entities_))
        script->variables[trigger][variable] = value;
}

void StateCommands::removeEntity(uint32_t entity)
{
    // The running trigger reads both; the scenario cannot go on without them.
    if (entities_.hasAnyComponent(
            entity, componentMask(ComponentType::TurnCounter, ComponentType::ScriptUI))) {
        logger_log(3,
            "removeEntity: entity %u holds the scenario's turn counter or script state, not removed", entity);
        return;
    }
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity);
    const auto* points = entities_.peek<components::VictoryPointsComponent>(entity);
    if (allegiance && points && !entities_.hasComponents(entity, componentMask(ComponentType::ControlPoint)))
        if (auto* side = entities_.get<components::SideComponent>(allegiance->side))
            side->exitedUnitVictoryPoints
                = truncateToInt(points->value + static_cast<float>(side->exitedUnitVictoryPoints));
    if (entities_.exists(entity))
        entities_.destroyEntity(entity, state::RemovalReason::ScriptRemoved);
    events_.raise(scripting::EventArgsU(scripting::EventId::EntityRemoved, entity));
}

void StateCommands::moveCamera(uint32_t side, float x, float y)
{
    // Headless there is no camera to move.
    if (camera_)
        camera_->moveCamera(side, t2d::utils::Vec2(x, y));
}

void StateCommands::moveCameraToUnit(uint32_t side, uint32_t entity)
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    if (camera_ && position)
        camera_->moveCamera(side, t2d::utils::Vec2(position->x, position->y));
}

void StateCommands::inflictStrengthLoss(uint32_t entity, int loss)
{
    auto* hitPoints = entities_.get<components::HitPointsComponent>(entity);
    if (!hitPoints)
        return;
    // A negative loss adds strength; the sum stops at the largest strength instead of wrapping.
    hitPoints->current = saturatingAdd(hitPoints->current, -int64_t { loss });
    if (hitPoints->current <= 0)
        state::destroyEntityWithChildren(entity, kNone, entities_, events_, false);
}

void StateCommands::setControl(uint32_t controlPoint, uint32_t side)
{
    if (!updateFlag_ || !entities_.hasComponents(controlPoint, componentMask(ComponentType::ControlPoint))
        || !entities_.peek<components::SideComponent>(side))
        return;
    auto* allegiance = entities_.get<components::AllegianceComponent>(controlPoint);
    if (!allegiance || allegiance->side == side)
        return;
    allegiance->side = side;
    if (const auto* point = entities_.get<components::ControlPointComponent>(controlPoint))
        updateFlag_(controlPoint, *point);
    events_.raise(scripting::EventArgsUU(scripting::EventId::ControlPointCapture, controlPoint, kNone));
}

namespace
{

// The entity's AI component, added when wanted and missing; null when the entity has no behaviour
// tree, or has no AI component and none is wanted.
components::AIComponent* aiComponent(state::EntityManager& entities, uint32_t entity, bool addWhenMissing)
{
    if (!entities.hasComponents(entity, componentMask(ComponentType::BehaviourTree)))
        return nullptr;
    if (auto* ai = entities.get<components::AIComponent>(entity))
        return ai;
    if (!addWhenMissing)
        return nullptr;
    entities.addComponent(std::make_unique<components::AIComponent>(), entity);
    return entities.get<components::AIComponent>(entity);
}

} // namespace

void StateCommands::setAiStance(uint32_t entity, uint32_t stance)
{
    if (!entities_.hasComponents(entity, componentMask(ComponentType::BehaviourTree)))
        return;
    if (stance > static_cast<uint32_t>(components::AIStance::Fanatical)) {
        logger_log(3, "Invalid AI stance '%d'", static_cast<int>(stance));
        return;
    }
    if (auto* ai = aiComponent(entities_, entity, stance != 0))
        ai->stance = static_cast<components::AIStance>(stance);
}

void StateCommands::setAiDestinationArea(uint32_t entity, const std::string& area)
{
    if (auto* ai = aiComponent(entities_, entity, !area.empty()))
        ai->destinationArea = t2d::utils::internString(area);
}

void StateCommands::setAiAvoidArea(uint32_t entity, const std::string& area)
{
    if (auto* ai = aiComponent(entities_, entity, !area.empty()))
        ai->avoidArea = t2d::utils::internString(area);
}

void StateCommands::setAiDestinationPriority(uint32_t entity, uint32_t flag)
{
    if (auto* ai = aiComponent(entities_, entity, flag == 1))
        ai->destinationPriority = flag == 1;
}

void StateCommands::setLossesLimitLine(uint32_t side, float value)
{
    if (auto* component = entities_.get<components::SideComponent>(side))
        component->lossesLimitLine = value;
    else
        logger_log(3, "setLossesLimitLine: No such side %u", side);
}

void StateCommands::setScore(uint32_t side, float score)
{
    if (auto* component = entities_.get<components::SideComponent>(side))
        component->score = score;
    else
        logger_log(3, "No such Side in setScore: %u", side);
}

void StateCommands::scoreAdHocVPs(uint32_t side, int points)
{
    if (auto* component = entities_.get<components::SideComponent>(side))
        component->adHocVictoryPoints = saturatingAdd(component->adHocVictoryPoints, points);
    else
        logger_log(3, "No such Side in scoreAdHocVPs: %u", side);
}

void StateCommands::setSide(uint32_t entity, uint32_t side)
{
    auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    if (!allegiance) {
        if (entities_.exists(entity))
            logger_log(3, "setSide: Entity %u does not have allegiance to a Side", entity);
        return;
    }
    if (allegiance->side == side)
        return;
    int32_t points = 0;
    int64_t count = 1;
    if (const auto* vp = entities_.peek<components::VictoryPointsComponent>(entity)) {
        points = truncateToInt(vp->value + vp->mergedValue);
        count = int64_t { vp->mergedCount } + 1;
    }
    if (auto* old = entities_.get<components::SideComponent>(allegiance->side)) {
        old->lossesCount = saturatingAdd(old->lossesCount, count);
        old->lossesVictoryPoints = saturatingAdd(old->lossesVictoryPoints, points);
    }
    if (auto* gaining = entities_.get<components::SideComponent>(side)) {
        gaining->spawnedUnitCount = saturatingAdd(gaining->spawnedUnitCount, count);
        gaining->spawnedUnitVictoryPoints = saturatingAdd(gaining->spawnedUnitVictoryPoints, points);
    }
    // Looked up again: writing the sides may have given entities their own copies.
    entities_.get<components::AllegianceComponent>(entity)->side = side;
    events_.raise(scripting::EventArgsU(scripting::EventId::ChangeSides, entity));
}

void StateCommands::setFogOfWarSightRange(uint32_t range)
{
    if (auto* counter = scripting::findTurnCounter(entities_))
        counter->fogOfWarSightRange = std::min(static_cast<int32_t>(range), kMaxSightRange);
}

void StateCommands::setActionPoints(uint32_t side, uint32_t points)
{
    if (auto* actionPoints = entities_.getSideActionPoints(side))
        actionPoints->basePoints = static_cast<int32_t>(points);
}

void StateCommands::setRandomActionPoints(uint32_t side, uint32_t points)
{
    if (auto* actionPoints = entities_.getSideActionPoints(side))
        actionPoints->points = saturatingAdd(
            std::min(actionPoints->points, actionPoints->basePoints), static_cast<int32_t>(points));
}

void StateCommands::setScenarioPoints(uint32_t side, uint32_t points)
{
    if (auto* actionPoints = entities_.getSideActionPoints(side))
        actionPoints->scenarioPoints = static_cast<int32_t>(points);
}

void StateCommands::morph(uint32_t entity, const std::string& blueprint)
{
    if (morph_)
        morph_(entity, blueprint);
}

void StateCommands::setCeasefire(uint32_t flag)
{
    if (auto* counter = scripting::findTurnCounter(entities_))
        counter->ceasefire = flag == 1;
}

void StateCommands::promptEndTurn()
{
    // Headless there is no in-game interface to prompt.
    if (inGameUI_)
        inGameUI_->promptEndTurn();
}

void StateCommands::addReserves(uint32_t side, uint32_t count)
{
    // Without the army deployer (tools, tests) there are no reserves to bring on.
    if (deployer_)
        deployer_->addReserves(side, count);
}

void StateCommands::setReservesPercentage(float percentage)
{
    if (auto* counter = scripting::findTurnCounter(entities_))
        counter->reservesPercentage = scripting::clampReservesPercentage(percentage);
}

void StateCommands::setQuality(uint32_t entity, uint32_t quality)
{
    if (!entities_.hasComponents(entity,
            componentMask(ComponentType::Position, ComponentType::Allegiance, ComponentType::BehaviourTree)))
        return;
    if (quality > static_cast<uint32_t>(components::TroopQuality::Elite)) {
        logger_log(3, "Invalid quality: %d", static_cast<int>(quality));
        return;
    }
    auto* component = entities_.get<components::QualityComponent>(entity);
    if (!component) {
        logger_log(3, "Entity %u does not have variable quality", entity);
        return;
    }
    const auto value = static_cast<components::TroopQuality>(quality);
    if (component->quality == value)
        return;
    component->quality = value;
    events_.raise(scripting::EventArgsU(scripting::EventId::ChangeQuality, entity));
}

void StateCommands::iterateUnits()
{
    std::vector<uint32_t> units;
    for (const auto& [unit, hitPoints] : entities_.getComponents(ComponentType::HitPoints))
        units.push_back(unit);
    for (uint32_t unit : units)
        if (entities_.hasComponents(unit, componentMask(ComponentType::Position, ComponentType::Allegiance)))
            events_.raise(scripting::EventArgsU(scripting::EventId::IterateEntity, unit));
}

} // namespace gamerules
