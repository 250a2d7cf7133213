/*
 * Holds the behaviour nodes that carry a game from deployment through the turns to its end, and
 * that remove, re-centre or plan for single units. The nodes keep no game state of their own:
 * their methods are const and work on the components in the context's entity manager, with the
 * turn counter as the shared record of stage, step and phasing side. Nodes driven by an order
 * clear it from the tree component at the start, so it is used up even when the action then fails.
 * Changes are written to the components before the matching event is raised, so listeners read the
 * new state.
 */
#include "behaviours/GameFlowActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/DeployEntity.h"
#include "behaviours/Path.h"
#include "behaviours/PathMoveAction.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/DeploymentComponent.h"
#include "components/MoveComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/tables/Die.h"
#include "logic/PositionInfo.h"
#include "orders/DeploymentOrder.h"
#include "orders/EventLogSink.h"
#include "orders/PlanOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace behaviours
{

using components::ComponentType;
using components::TurnCounterStage;
using scripting::EventId;

namespace
{

// Takes the first entity that holds a turn counter, so the game is expected to have one. Returns
// null when there is none, which callers must test before they read the stage or a side.
components::TurnCounterComponent* findTurnCounter(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return entities.get<components::TurnCounterComponent>(counters.begin()->first);
}

// Copies the ids out first, so the caller can change components in its loop without holding an
// iterator into the manager's container.
std::vector<uint32_t> entitiesWith(const state::EntityManager& entities, ComponentType type)
{
    std::vector<uint32_t> ids;
    for (const auto& entry : entities.getComponents(type))
        ids.push_back(entry.first);
    return ids;
}

} // namespace

PreGameDeploymentAction::PreGameDeploymentAction(
    int32_t id, core::PlayerManager* players, scripting::EventManager& events)
    : BehaviourNode(id)
    , players_(players)
    , events_(events)
{
}

NodeStatus PreGameDeploymentAction::update(
    components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t, float) const
{
    state::EntityManager& entities = context.entities;
    components::TurnCounterComponent* counter = findTurnCounter(entities);
    // The step must still be 0. It is set to 1 below, so later updates stop here and the
    // deployment is not opened a second time while the step stays above zero.
    if (!counter || counter->stage != TurnCounterStage::Pregame || counter->deploymentStep != 0
        || entities.getComponents(ComponentType::Deployment).empty())
        return NodeStatus::Idle;
    bool found = false;
    bool phasing = false;
    for (const auto& entry : entities.getComponents(ComponentType::Deployment)) {
        const auto& deployment = static_cast<const components::DeploymentComponent&>(*entry.second);
        const auto* allegiance = entities.peek<components::AllegianceComponent>(entry.first);
        // Only units due on turn 0 that belong to a side count; later arrivals are passed over. A
        // unit of either side sets found, but phasing needs one of the phasing side. With phasing
        // side 1 and waiting units of side 2 alone, the step still moves to 1 but EnterDeployment
        // is not raised.
        if (deployment.turn != 0 || !allegiance)
            continue;
        found = true;
        phasing = phasing || allegiance->side == counter->phasingSide;
    }
    if (!found)
        return NodeStatus::Idle;
    // Every device sets the stage from the state and is told alike: the fog of war opens
    // for the deploying side on each of them (the sides' sight is shared state), and only
    // the deploying player's device shows the deployment panel.
    counter->deploying = true;
    counter->deploymentStep = 1;
    if (phasing)
        context.events.raise(scripting::EventArgsU(EventId::EnterDeployment, counter->phasingSide));
    return NodeStatus::Succeeded;
}

// Checks the order and its hex, looks for a deployment point in that hex to take a facing from,
// and leaves the placing itself to deployEntityToHex, whose result decides between Succeeded and
// Failed.
NodeStatus DeploymentAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    // This copy keeps the order alive after the component lets go of it; the cast pointer below
    // points into the same object.
    const std::shared_ptr<orders::Order> order = component.order;
    component.order.reset();
    const auto* deployment = dynamic_cast<const orders::DeploymentOrder*>(order.get());
    if (!deployment || !context.world) {
        logger_log(3, "DeploymentAction: entity %u has no deployment order to carry out", entity);
        return NodeStatus::Failed;
    }
    const staticmodel::World& world = *context.world;
    const auto hexIndex = static_cast<int32_t>(deployment->getHex());
    // The order keeps the hex unsigned while the world takes a signed index. A value above
    // 0x7FFFFFFF, such as 0xFFFFFFFF, would become negative (-1) in the cast, so it is treated as
    // no hex and never reaches the lookup.
    const staticmodel::Hex* hex = deployment->getHex() > 0x7FFFFFFFu ? nullptr : world.getHex(hexIndex);
    if (!hex) {
        logger_log(3, "DeploymentAction: entity %u ordered to hex %u, which is not on the map", entity,
            deployment->getHex());
        return NodeStatus::Failed;
    }
    bool pointFound = false;
    t2d::utils::Vec2 facing;
    // The first matching point that lies in the ordered hex supplies the facing. Without a turn
    // counter or such a point, pointFound stays false and tells the placing code that no facing
    // was found.
    if (findTurnCounter(context.entities))
        for (const staticmodel::DeploymentPoint* point : world.findDeploymentPointsContaining("deploy"))
            if (world.getHexAt({ point->position.x, point->position.y }) == hex) {
                pointFound = true;
                facing = point->facing;
                break;
            }
    // A unit without a position gives Idle rather than Failed, although its order has already been
    // cleared.
    if (!context.entities.get<components::PositionComponent>(entity))
        return NodeStatus::Idle;
    return deployEntityToHex(entity, hexIndex, context.entities, world, context.events, pointFound, facing,
               context.positionInfo, context.entityInfo)
        ? NodeStatus::Succeeded
        : NodeStatus::Failed;
}

PointsDeterminationAction::PointsDeterminationAction(int32_t id, gamerules::Die& die)
    : BehaviourNode(id)
    , die_(die)
{
}

// These are the two events onEvent handles; a new case there needs its type added here as well.
void PointsDeterminationAction::addEventTypes(std::set<int32_t>& types) const
{
    types.insert(static_cast<int32_t>(EventId::StartGame));
    types.insert(static_cast<int32_t>(EventId::StartTurn));
}

NodeStatus PointsDeterminationAction::update(
    components::BehaviourTreeComponent&, BehaviourContext&, uint32_t, float) const
{
    return NodeStatus::Idle;
}

// At the start of the game the roll is for the counter's first side, whatever the stage. At the
// start of a turn it is for the phasing side, and only while the stage is Playing, so turn starts
// during deployment or after the end roll nothing.
void PointsDeterminationAction::onEvent(const scripting::EventData& event,
    components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t) const
{
    const components::TurnCounterComponent* counter = findTurnCounter(context.entities);
    if (!counter)
        return;
    if (event.type == EventId::StartGame)
        rollFor(counter->firstSide, context);
    else if (event.type == EventId::StartTurn && counter->stage == TurnCounterStage::Playing)
        rollFor(counter->phasingSide, context);
}

// Gives each matching record its own die roll and overwrites its points, so points left from
// before are not added.
bool PointsDeterminationAction::rollFor(uint32_t side, BehaviourContext& context) const
{
    bool rolled = false;
    for (uint32_t id : entitiesWith(context.entities, ComponentType::ActionPoints)) {
        auto* points = context.entities.get<components::ActionPointsComponent>(id);
        if (static_cast<uint32_t>(points->side) != side)
            continue;
        const int32_t roll = die_.rollD3();
        // Despite its name this is the base less the deduction, not unspent points, and it is held
        // at zero or above. Base 5, deduction 2 and a roll of 3 give 3 + 3 = 6; base 1, deduction
        // 4 and a roll of 2 give 0 + 2 = 2.
        const int32_t carriedOver = std::max(0, points->basePoints - points->basePointsDeduction);
        points->points = carriedOver + roll;
        logger_log(2, "Side %u, Rolled: %d, Available Action Points: %d", side, roll, points->points);
        if (context.eventLog)
            context.eventLog->logActionPointsRoll(carriedOver, roll);
        rolled = true;
    }
    return rolled;
}

// The entity must be the one that carries the turn counter, and the side that gives up is always
// the phasing one. Outside the Playing stage the order is dropped and nothing else changes.
NodeStatus ResignAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    component.order.reset();
    state::EntityManager& entities = context.entities;
    auto* counter = entities.get<components::TurnCounterComponent>(entity);
    if (!counter || counter->stage != TurnCounterStage::Playing)
        return NodeStatus::Failed;
    if (auto* phasing = entities.get<components::SideComponent>(counter->phasingSide))
        phasing->surrendered = true;
    uint32_t winner = components::kNoSide;
    int left = 0;
    for (const auto& entry : entities.getComponents(ComponentType::Side))
        if (!static_cast<const components::SideComponent&>(*entry.second).surrendered) {
            winner = entry.first;
            ++left;
        }
    // The game ends only when exactly one side has not surrendered. With two sides, one
    // resignation leaves 1 and ends it; with three it leaves 2, so the node returns Failed while
    // the surrendered flag stays set and the stage remains Playing.
    if (left != 1)
        return NodeStatus::Failed;
    // Stage and winner are set before GameOver is raised, so a listener that reads the counter
    // finds the result in place.
    counter->stage = TurnCounterStage::Over;
    counter->winner = winner;
    context.events.raise(scripting::EventData(EventId::GameOver));
    return NodeStatus::Succeeded;
}

NodeStatus LeaveGameAction::update(
    components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    if (auto* deployment = entities.get<components::DeploymentComponent>(entity);
        deployment && deployment->returnChance >= 1) {
        // A reinforcement that may come back stays, waiting off the map.
        deployment->deployed = false;
        // Velocity and acceleration are cleared so that the unit does not keep its last motion
        // while it waits.
        if (auto* move = entities.get<components::MoveComponent>(entity)) {
            move->velocity = {};
            move->acceleration = {};
        }
        return NodeStatus::Succeeded;
    }
    // Reached by units with no deployment record or with a return chance below 1. The event comes
    // after the removal and carries just the id, so listeners should not count on finding the
    // unit's components.
    entities.destroyEntity(entity, state::RemovalReason::RuleRemoved);
    context.events.raise(scripting::EventArgsU(EventId::EntityRemoved, entity));
    return NodeStatus::Succeeded;
}

// Does not move the unit itself: it fills the path move record in the unit's tree with a straight
// path from the present position to the centre of its hex, for the path move to follow.
NodeStatus SetBackAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    const auto* position = context.entities.get<components::PositionComponent>(entity);
    const staticmodel::Hex* hex = context.positionInfo.getHex(entity);
    if (!position || !hex)
        return NodeStatus::Failed;
    const t2d::utils::Vec2 centre = hex->getPosition();
    const float dx = position->x - centre.x;
    const float dy = position->y - centre.y;
    // Squares are compared, which saves a root. An offset of (0.05, 0.05) gives 0.005, within
    // 0.01, so the unit counts as centred and no path is made; (0.1, 0.1) gives 0.02 and goes on.
    if (dx * dx + dy * dy <= 0.1f * 0.1f)
        return NodeStatus::Failed;
    PathMoveActionData& data = pathMoveData(component);
    data.path = std::make_unique<Path>(t2d::utils::Vec2 { position->x, position->y }, centre);
    // The path move measures arrival against the end point it keeps, not the path's.
    data.endPoint = data.path->getEndPoint();
    // The record may still hold values from an earlier move, so its progress is reset. The largest
    // float makes any real distance measured later count as smaller.
    data.arrived = false;
    data.closestDistance = std::numeric_limits<float>::max();
    data.threat = PathMoveActionData::kNone;
    return NodeStatus::Succeeded;
}

// The unit whose plan changes is named by the order and may differ from the entity running the
// node, which is the one the event carries.
NodeStatus PlanAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    const std::shared_ptr<orders::Order> order = component.order;
    component.order.reset();
    const auto* plan = dynamic_cast<const orders::PlanOrder*>(order.get());
    if (!plan || !context.world)
        return NodeStatus::Failed;
    auto* planned = context.entities.get<components::PlanComponent>(plan->entity());
    if (!planned)
        return NodeStatus::Failed;
    // Only an entry that already exists for the turn is changed, and the first match ends the
    // search. A turn without an entry gives Failed, and no entry is added.
    for (components::PlanEntry& entry : planned->entries)
        if (entry.turn == plan->getTurn()) {
            entry.hex = plan->getHex();
            context.events.raise(scripting::EventArgsU(EventId::Plan, entity));
            return NodeStatus::Succeeded;
        }
    return NodeStatus::Failed;
}

} // namespace behaviours
