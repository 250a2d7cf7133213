/*
 * Starts the game, passes the turn from side to side and closes the pre-game deployment, all by
 * moving the stage, phasing side, game turn and deployment step of one turn counter component.
 * Ending a turn can take several updates: while departing aircraft are still active the node
 * answers Running, and the change of turn follows once they are gone. That change runs the ending
 * side's rules, raises the end events, moves the counter on and then brings in the next side's
 * arrivals. Event handlers and rules may alter the entities, so the counter is looked up again
 * after them.
 */
#include "behaviours/TurnActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/EndOfTurnRules.h"
#include "behaviours/MorphAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CameraComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/DeploymentComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/EntityInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <set>
#include <vector>

namespace behaviours
{

using components::ComponentType;
using components::TurnCounterStage;
using scripting::EventId;

namespace
{

// Copies the ids out first, so that callers can add or remove components in their loops without
// walking the live container.
std::vector<uint32_t> idsWith(const state::EntityManager& entities, ComponentType type)
{
    std::vector<uint32_t> ids;
    for (const auto& entry : entities.getComponents(type))
        ids.push_back(entry.first);
    return ids;
}

// The units of each side counted into its starting strength.
void countStartingUnits(state::EntityManager& entities)
{
    for (uint32_t side : idsWith(entities, ComponentType::Side)) {
        int32_t count = 0;
        int32_t points = 0;
        // A unit counts when it belongs to this side, is not marked uncounted and has hit points.
        for (uint32_t id : idsWith(entities, ComponentType::Allegiance)) {
            auto& allegiance = *entities.get<components::AllegianceComponent>(id);
            if (allegiance.side != side || allegiance.uncounted
                || !entities.hasComponents(id, components::componentMask(ComponentType::HitPoints)))
                continue;
            allegiance.inInitialCount = true;
            ++count;
            // The sum is cut to a whole number after each unit, not once at the end: two units
            // worth 1.5 give 1, then 2.5 cut to 2, not 3.
            if (const auto* victory = entities.get<components::VictoryPointsComponent>(id))
                points = static_cast<int32_t>(static_cast<float>(points) + victory->value);
        }
        auto* record = entities.get<components::SideComponent>(side);
        record->initialUnitCount = count;
        record->initialUnitVictoryPoints = points;
        record->spawnedUnitCount = 0;
    }
}

// A camera for every side that has none, at the centre of the map.
void addMissingCameras(state::EntityManager& entities, const staticmodel::World* world)
{
    // Sides that own a camera already. A camera without an allegiance covers no side.
    std::set<uint32_t> covered;
    for (const auto& entry : entities.getComponents(ComponentType::Camera))
        if (const auto* allegiance = entities.get<components::AllegianceComponent>(entry.first))
            covered.insert(allegiance->side);
    for (uint32_t side : idsWith(entities, ComponentType::Side)) {
        if (covered.count(side))
            continue;
        const uint32_t id = entities.allocateEntityId(false);
        // Running out of ids ends the whole pass; cameras added for earlier sides stay.
        if (id == state::kNoEntity) {
            logger_log(3, "StartGameAction: no entity id left for the camera of side %u", side);
            return;
        }
        auto camera = std::make_unique<components::CameraComponent>();
        camera->value = 1.0f;
        entities.addComponent(std::move(camera), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        entities.addComponent(std::move(allegiance), id);
        float x = 0.0f;
        float y = 0.0f;
        // The midpoint of the two grid corners: x from -10 to 30 gives 10. Without a world the
        // camera stands at the origin.
        if (world) {
            const t2d::utils::Vec2 low = world->getGrid().getMinCorner();
            const t2d::utils::Vec2 high = world->getGrid().getMaxCorner();
            x = (low.x + high.x) * 0.5f;
            y = (low.y + high.y) * 0.5f;
        }
        entities.addComponent(std::make_unique<components::PositionComponent>(x, y, 0.0f), id);
    }
}

} // namespace

StartGameAction::StartGameAction(int32_t id, core::PlayerManager* players)
    : BehaviourNode(id)
    , players_(players)
{
}

// Succeeds only from Pregame, and not while deployment step 1 is open; the step 2 that
// EndPhaseAction sets lets it through. The stage is Playing afterwards, so a second call fails.
NodeStatus StartGameAction::update(
    components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    auto* counter = entities.get<components::TurnCounterComponent>(entity);
    if (!counter || counter->stage != TurnCounterStage::Pregame || counter->deploymentStep == 1)
        return NodeStatus::Failed;

    // Minefields can no longer be selected, ordered or deployed once play starts. This comes
    // before the deployment scan below, so a minefield due on turn 1 does not open the deployment
    // step.
    for (uint32_t id : idsWith(entities, ComponentType::CloseWeapon)) {
        const auto* close = entities.get<components::CloseWeaponComponent>(id);
        if (!close || !close->weaponSpec || !close->weaponSpec->isMinefield())
            continue;
        for (ComponentType type :
            { ComponentType::Selectable, ComponentType::BehaviourTree, ComponentType::Deployment })
            if (entities.hasComponents(id, components::componentMask(type)))
                entities.removeComponent(id, type);
    }
    counter->stage = TurnCounterStage::Playing;
    // Remembered because changeTurn gives the turn back to this side each time a new game turn
    // begins.
    counter->firstSide = counter->phasingSide;
    countStartingUnits(entities);
    addMissingCameras(entities, context.world);

    context.events.raise(scripting::EventData(EventId::StartGame));
    // StartGame handlers may have removed the counter, so the old pointer is not used. The game
    // has started by then, which is why a missing counter still means success.
    counter = entities.get<components::TurnCounterComponent>(entity);
    if (!counter)
        return NodeStatus::Succeeded;
    // One unit of the phasing side due on turn 1 is enough: the first one found opens the
    // deployment step, and the event is raised once.
    for (uint32_t id : idsWith(entities, ComponentType::Deployment)) {
        const auto* deployment = entities.get<components::DeploymentComponent>(id);
        const auto* allegiance = entities.get<components::AllegianceComponent>(id);
        if (!deployment || !allegiance || allegiance->side != counter->phasingSide || deployment->turn != 1)
            continue;
        counter->deploymentStep = 1;
        context.events.raise(scripting::EventArgsU(EventId::EnterDeployment, allegiance->side));
        return NodeStatus::Succeeded;
    }
    return NodeStatus::Succeeded;
}

EndTurnAction::EndTurnAction(int32_t id, const staticmodel::Mod& mod, state::Spawner& spawner,
    components::BlueprintManager& blueprints, gamerules::Die& die, replay::GameLogWriter& gameLog)
    : BehaviourNode(id)
    , mod_(mod)
    , spawner_(spawner)
    , blueprints_(blueprints)
    , die_(die)
    , gameLog_(gameLog)
{
}

// The first update sends the ending side's air support off. If any leaves, this answers Running
// and later updates only watch for the departures to finish; otherwise the turn changes at once.
NodeStatus EndTurnAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    auto* counter = entities.get<components::TurnCounterComponent>(entity);
    NodeStatus result = NodeStatus::Failed;
    if (counter) {
        auto& data = findOrAddNodeData<EndTurnActionData>(
            component.nodeTypeData, static_cast<uint32_t>(NodeType::EndTurn));
        if (data.waitingForDepartures) {
            result = NodeStatus::Running;
            // Waits while two or more entities are active; with one or none left the turn changes.
            // The flag is cleared first because it lives in the component, which changeTurn's
            // event handlers may remove.
            if (counter->activeEntities.size() < 2) {
                data.waitingForDepartures = false;
                changeTurn(entity, context);
                result = NodeStatus::Succeeded;
            }
        } else {
            EndOfTurnRules rules(context, die_, gameLog_, mod_);
            if (rules.departAirSupport(counter->phasingSide)) {
                // The departure may have changed the component, so it is checked and the record
                // fetched afresh instead of writing through the earlier reference.
                if (context.holds(entity, component))
                    findOrAddNodeData<EndTurnActionData>(
                        component.nodeTypeData, static_cast<uint32_t>(NodeType::EndTurn))
                        .waitingForDepartures
                        = true;
                result = NodeStatus::Running;
            } else {
                changeTurn(entity, context);
                result = NodeStatus::Succeeded;
            }
        }
    }
    // The order is dropped whatever the result, Running included, so the wait is remembered by the
    // node's record and not by the order.
    if (context.holds(entity, component))
        component.order.reset();
    return result;
}

// The steps depend on their order: what belongs to the ending side's turn comes before the counter
// moves, and arrivals come after it. Each return on a missing counter abandons the remaining
// steps.
void EndTurnAction::changeTurn(uint32_t counterEntity, BehaviourContext& context) const
{
    state::EntityManager& entities = context.entities;
    auto* counter = entities.get<components::TurnCounterComponent>(counterEntity);
    if (!counter)
        return;
    // Kept as a copy, since the counter names the next side by the time the later rules need the
    // ending one.
    const uint32_t ending = counter->phasingSide;
    EndOfTurnRules rules(context, die_, gameLog_, mod_);
    // The rules are handed the address of this local node, so it is made here to last through the
    // rule calls below.
    const MorphAction lineMorph(0, components::MorphTo::Line, 0, blueprints_, context.replay, spawner_, mod_);
    rules.setLineMorph(&lineMorph);
    if (counter->stage == TurnCounterStage::Playing)
        rules.fireAntiAircraft(ending);

    std::vector<uint32_t> sides;
    context.entityInfo.getSidesInTurnOrder(sides);
    const auto at = std::find(sides.begin(), sides.end(), ending);
    uint32_t next = 0;
    int32_t gameTurn = counter->gameTurn;
    bool newGameTurn = false;
    // With sides 1, 2, 3 in order, ending side 2 passes to 3 within the same game turn. Ending
    // side 3 goes back to the first side and raises the game turn by one, as does a side not found
    // in the list.
    if (at != sides.end() && at + 1 != sides.end()) {
        next = *(at + 1);
    } else {
        // The last side cannot pass the turn on before the game starts; this leaves before any
        // event is raised and with the counter unchanged.
        if (counter->stage == TurnCounterStage::Pregame) {
            logger_log(3,
                "EndTurnAction: Ending pregame turn, but all sides have had their player turn. EndPhase "
                "should "
                "have been used in this situation.");
            return;
        }
        next = counter->firstSide;
        gameTurn = counter->gameTurn + 1;
        newGameTurn = true;
    }

    // Handlers of the end events still see the ending side and the old game turn in the counter.
    context.events.raise(scripting::EventData(EventId::EndTurn));
    if (newGameTurn)
        context.events.raise(scripting::EventData(EventId::EndGameTurn));
    if (!(counter = entities.get<components::TurnCounterComponent>(counterEntity)))
        return;
    // A handler may have ended the game, in which case no further side gets a turn.
    if (counter->stage == TurnCounterStage::Over)
        return;
    // Before play only the phasing side moves on; the game turn, smoke and end-of-turn rules are
    // left alone.
    if (counter->stage == TurnCounterStage::Pregame) {
        counter->phasingSide = next;
        logger_log(2, "It is still Pregame. Side %u is now phasing", next);
        context.events.raise(scripting::EventData(EventId::StartTurn));
        return;
    }

    rules.removeSmoke();
    if (!(counter = entities.get<components::TurnCounterComponent>(counterEntity)))
        return;
    counter->gameTurn = gameTurn;
    counter->phasingSide = next;
    logger_log(2, "It is now Turn %d, Side %u phasing", gameTurn, next);
    // Closes a deployment step that StartGameAction opened for the turn now ending.
    counter->deploymentStep = 0;
    // These rules and the reset take the side that has just ended, though the counter already
    // names the next one.
    if (mod_.usesCautious())
        rules.applyCautious(ending);
    if (mod_.usesSuppressed())
        rules.recoverFromSuppression(ending);
    rules.resetTurn(ending);
    if (!(counter = entities.get<components::TurnCounterComponent>(counterEntity)))
        return;
    // Reinforcements come before the start events, so handlers find them in place; air support
    // comes after those handlers have run.
    rules.arriveReinforcements(next, *counter);
    if (newGameTurn)
        context.events.raise(scripting::EventData(EventId::StartGameTurn));
    context.events.raise(scripting::EventData(EventId::StartTurn));
    rules.arriveAirSupport(next);
}

EndPhaseAction::EndPhaseAction(int32_t id, state::Spawner& spawner, components::BlueprintManager& blueprints,
    const staticmodel::Mod& mod, gamerules::Die& die, core::PlayerManager* players)
    : BehaviourNode(id)
    , spawner_(spawner)
    , blueprints_(blueprints)
    , mod_(mod)
    , die_(die)
    , players_(players)
{
}

// Succeeds only in Pregame and only when the phasing side is the last in turn order. It does not
// start play: the stage stays Pregame for StartGameAction to change.
NodeStatus EndPhaseAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    auto* counter = entities.get<components::TurnCounterComponent>(entity);
    NodeStatus result = NodeStatus::Failed;
    if (!counter) {
        result = NodeStatus::Failed;
    } else if (counter->stage != TurnCounterStage::Pregame) {
        logger_log(3, "EndPhaseAction: Non-pregame phase end is not yet implemented.");
    } else {
        std::vector<uint32_t> sides;
        context.entityInfo.getSidesInTurnOrder(sides);
        // Tested first because back() on an empty list is undefined.
        if (sides.empty()) {
            logger_log(3, "EndPhaseAction: Pre-game deployment: there is no side to end the phase for");
        } else if (sides.back() == counter->phasingSide) {
            logger_log(2,
                "EndPhaseAction: Pre-game deployment: Deployment complete. The phasing side is still %u",
                counter->phasingSide);
            // Step 2 marks deployment as complete. Units then get a fresh start: their finished
            // morphs are forgotten and their orders enabled again.
            counter->deploymentStep = 2;
            for (uint32_t id : idsWith(entities, ComponentType::Morphable))
                entities.get<components::MorphableComponent>(id)->morphTypesDone.clear();
            for (uint32_t id : idsWith(entities, ComponentType::BehaviourTree))
                entities.get<components::BehaviourTreeComponent>(id)->ordersDisabled = false;
            result = NodeStatus::Succeeded;
        } else {
            logger_log(3,
                "EndPhaseAction: Pre-game deployment: Deployment should continue, with control given to the "
                "next "
                "phasing side. EndTurn should have happened, not EndPhase.");
        }
    }
    // A refused order is cleared as well, provided the component is still held.
    if (context.holds(entity, component))
        component.order.reset();
    return result;
}

} // namespace behaviours
