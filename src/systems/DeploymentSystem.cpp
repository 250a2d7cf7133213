/*
 * Brings waiting units onto the map and keeps the marker entities of their arrival points up to
 * date. Control enters through three events: the start of the game refreshes the markers, the
 * start of a turn places due units and then refreshes the markers, and a completed move places
 * units only. arriveReinforcements() decides who is due and how many may enter, and
 * placeReinforcement() finds the hex and deploys. The methods share the world pointer, which is
 * null outside a loaded scenario, so each of them tests it before working with the map.
 */
#include "systems/DeploymentSystem.h"

#include "behaviours/DeployEntity.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/MovementAbility.h"
#include "gamerules/tables/Die.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/DeploymentPoint.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"

#include <deque>
#include <map>
#include <string>

namespace systems
{

using components::ComponentType;
using scripting::EventId;

namespace
{

// The Allegiance bit matters beyond the test itself: arriveReinforcements() reads that component
// without a null check once isReinforcement() has accepted the entity.
constexpr uint64_t kDeploymentPlaced = components::componentMask(ComponentType::Position, ComponentType::Allegiance);
// What counts as holding a deployment point. The own-side check in placeReinforcement() relies on
// the Allegiance bit when it reads the side of each entity found.
constexpr uint64_t kBlocker = components::componentMask(
    ComponentType::Allegiance, ComponentType::Obstruction, ComponentType::HitPoints);

// Takes the first turn counter in the store, and null when there is none. Callers must handle the
// null: arrivals are skipped without a counter, while the markers fall back to turn 0.
const components::TurnCounterComponent* turnCounter(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return nullptr;
    return &static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
}

// A missing name becomes an empty string, so callers can use the result as a plain value.
std::string arrivalName(const components::DeploymentComponent& deployment)
{
    return deployment.deploymentPointName ? t2d::utils::internedCString(deployment.deploymentPointName) : "";
}

bool allowed(gamerules::MovePermission permission)
{
    return permission == gamerules::MovePermission::Allowed
        || permission == gamerules::MovePermission::AllowedEndsMove;
}

} // namespace

DeploymentSystem::DeploymentSystem(scripting::EventManager& events, state::EntityManager& entities,
    logic::PositionInfo& positions, logic::EntityInfo& entityInfo, gamerules::Die& die)
    : events_(events)
    , entities_(entities)
    , positions_(positions)
    , entityInfo_(entityInfo)
    , die_(die)
{
    // The set is empty because nobody arrives at the start of the game. The handlers capture this,
    // so each subscription made here needs its counterpart in the destructor.
    events_.subscribe(EventId::StartGame, this, [this]() { updateDeploymentMarkers({}); });
    events_.subscribe(EventId::StartTurn, this, [this]() { arriveReinforcements(false); });
    events_.subscribe(EventId::MoveCompleted, this, [this](unsigned) { arriveReinforcements(true); });
}

DeploymentSystem::~DeploymentSystem()
{
    events_.unsubscribe(EventId::StartGame, this);
    events_.unsubscribe(EventId::StartTurn, this);
    events_.unsubscribe(EventId::MoveCompleted, this);
}

// Being off the map is what marks a unit as still waiting: once getHex() finds a hex for it, the
// unit drops out here. No separate "has arrived" flag has to be kept or saved.
bool DeploymentSystem::isReinforcement(uint32_t entity) const
{
    const auto* deployment = entities_.get<components::DeploymentComponent>(entity);
    return deployment && deployment->deploymentPointName && !arrivalName(*deployment).empty()
        && entities_.hasComponents(entity, kDeploymentPlaced) && !positions_.getHex(entity);
}

void DeploymentSystem::arriveReinforcements(bool afterMove)
{
    const components::TurnCounterComponent* counter = turnCounter(entities_);
    if (!world_ || !counter)
        return;
    const uint32_t side = counter->phasingSide;
    const int32_t gameTurn = counter->gameTurn;
    // Taken first: an arrival raises Deployment, whose handlers may change the store.
    std::vector<uint32_t> waiting;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Deployment))
        waiting.push_back(id);
    // Successful entries per name within this call only. The next turn or completed move starts
    // counting from zero again.
    std::map<std::string, size_t> used;
    std::set<int32_t> arrivedMarkers;
    for (uint32_t entity : waiting) {
        // Everything is tested again for each unit because the deployment of an earlier one runs
        // event handlers, which may have unloaded the world or changed this unit.
        // isReinforcement() must come before the side test, as it guarantees the component that is
        // dereferenced there.
        if (!world_ || !isReinforcement(entity)
            || entities_.get<components::AllegianceComponent>(entity)->side != side)
            continue;
        const auto& deployment = *entities_.get<components::DeploymentComponent>(entity);
        // Units whose turn has passed remain due. One meant for turn 3 that found no room is tried
        // again on turn 4, when 3 > 4 is false.
        if (deployment.turn > gameTurn)
            continue;
        const std::string name = arrivalName(deployment);
        auto points = world_->findDeploymentPointsContaining(name);
        // With two points and three units due, two enter at the start of the turn and the third
        // finds used at 2 and waits. After the next completed move the limit is 1 and the count is
        // fresh, so the third may enter then.
        const size_t limit = afterMove ? (points.empty() ? 0 : 1) : points.size();
        if (limit == 0) {
            logger_log(3, "No deployments named '%s'", name.c_str());
            continue;
        }
        if (used[name] >= limit)
            continue;
        // Read before the placement, since the handlers run by a deployment may leave world_ null.
        const int32_t marker = world_->getDeploymentFlag(name);
        if (placeReinforcement(entity, side, std::move(points))) {
            // Counted only on success, so a unit that finds no hex leaves the slot to the next one
            // waiting for the same name.
            ++used[name];
            if (marker != -1)
                arrivedMarkers.insert(marker);
        }
    }
    if (!afterMove)
        updateDeploymentMarkers(arrivedMarkers);
}

// Works in two stages. First the given points are tried in random order, each refused one being
// struck from the list. Then, if the rule about its own side allows it, the map is searched
// outward from all points of the name, including those already refused. The world is held by
// reference for the whole call, and the method returns straight after deploying.
bool DeploymentSystem::placeReinforcement(
    uint32_t entity, uint32_t side, std::vector<const staticmodel::DeploymentPoint*> points)
{
    if (!world_)
        return false;
    const staticmodel::World& world = *world_;
    const auto* deployment = entities_.get<components::DeploymentComponent>(entity);
    if (!deployment)
        return false;
    const std::string name = arrivalName(*deployment);

    // What the entity's movement rules read.
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    const gamerules::MovementAbility* ability = mobility ? mobility->movementAbility : nullptr;
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    const auto* obstruction = entities_.get<components::ObstructionComponent>(entity);
    const auto* hitPoints = entities_.get<components::HitPointsComponent>(entity);
    gamerules::MoverRecord mover;
    mover.side = allegiance ? allegiance->side : components::kNoSide;
    // The side number doubles as the id of the entity that carries the side's record.
    mover.sideRecord = allegiance ? entities_.get<components::SideComponent>(allegiance->side) : nullptr;
    mover.interpenetrationType = obstruction ? obstruction->interpenetrationType : nullptr;
    mover.quality = entities_.get<components::QualityComponent>(entity);
    mover.troopCategory = entityInfo_.getTroopCategory(entity);
    mover.entity = entity;
    mover.edgeMask = obstruction ? obstruction->occupiedNeighbours : 0;
    mover.loadable = obstruction && obstruction->lt;
    mover.childLinks = entities_.get<components::ChildLinksComponent>(entity);
    mover.merge.troopCategory = mover.troopCategory;
    mover.merge.strength = hitPoints ? hitPoints->current : 0;
    mover.merge.rangedWeapon = entities_.get<components::RangedWeaponComponent>(entity);
    mover.merge.side = mover.side;
    mover.merge.army = allegiance ? allegiance->nation : nullptr;
    mover.merge.quality = mover.quality;
    mover.merge.childLinks = mover.childLinks;
    mover.merge.noMorale = entityInfo_.hasNoMoralePoints(entity);
    mover.merge.blueprint = entities_.getBlueprint(entity);
    // An entity without a movement ability has no rules to refuse it, so it may enter any hex.
    auto mayEnter = [&](int32_t hexIndex) {
        if (!ability)
            return true;
        gamerules::MoveKind kind = gamerules::MoveKind::Normal;
        return allowed(ability->evaluateMove(mover, -1, hexIndex, world, -1, kind));
    };
    // Captured by reference below, so deploy() uses the value at the time of the call. A unit that
    // ends up on an alternative hex therefore faces as the last point tried would have had it.
    t2d::utils::Vec2 facing = staticmodel::DeploymentPoint().facing;
    auto deploy = [&](int32_t hexIndex) {
        return behaviours::deployEntityToHex(
            entity, hexIndex, entities_, world, events_, true, facing, positions_, entityInfo_);
    };

    // A point picked with the die, among those the entity may enter.
    while (!points.empty()) {
        // The loop condition keeps the divisor above zero. The die is drawn once for each attempt,
        // even when a single point is left.
        const size_t index = die_.next() % points.size();
        const staticmodel::DeploymentPoint& point = *points[index];
        const staticmodel::Hex* hex = world.getHexAt({ point.position.x, point.position.y });
        facing = point.facing;
        if (!hex)
            break;
        if (mayEnter(hex->getIndex()))
            return deploy(hex->getIndex());
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // Every point refused it: a hex nearby will do, unless its own side holds every point.
    const auto all = world.findDeploymentPointsContaining(name);
    // If one point is held by the unit's own side and another by the enemy, someFree becomes true
    // and the search goes on. If both are held by its own side, the unit waits. Points that lie on
    // no hex count for neither case.
    bool someFree = false;
    std::vector<uint32_t> standing;
    for (const staticmodel::DeploymentPoint* point : all) {
        const staticmodel::Hex* hex = world.getHexAt({ point->position.x, point->position.y });
        if (!hex)
            continue;
        standing.clear();
        positions_.getEntitiesInHex(hex, kBlocker, standing);
        bool own = false;
        for (uint32_t other : standing)
            own = own || entities_.get<components::AllegianceComponent>(other)->side == side;
        someFree = someFree || !own;
    }
    if (!someFree)
        return false;
    logger_log(2, "Allowing alternative reinforcement hex for entity %u", entity);

    // Breadth first from the points. Each hex is queued once and judged once,
    // so a map that refuses the entity everywhere ends the search after one
    // pass over its hexes.
    enum : uint8_t { Queued = 1, Judged = 2, Visited = 4 };
    std::vector<uint8_t> marks(static_cast<size_t>(world.getHexCount()), 0);
    std::deque<const staticmodel::Hex*> queue;
    for (const staticmodel::DeploymentPoint* point : all)
        if (const staticmodel::Hex* hex = world.getHexAt({ point->position.x, point->position.y })) {
            // Two points may share a hex, and the mark keeps that hex from being queued twice. The
            // marks are indexed by hex index, so indices must stay below getHexCount().
            uint8_t& mark = marks[static_cast<size_t>(hex->getIndex())];
            if (!(mark & Queued)) {
                mark |= Queued;
                queue.push_back(hex);
            }
        }
    while (!queue.empty()) {
        const staticmodel::Hex* hex = queue.front();
        queue.pop_front();
        marks[static_cast<size_t>(hex->getIndex())] |= Visited;
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = hex->getNeighbour(direction);
            if (!next)
                continue;
            uint8_t& mark = marks[static_cast<size_t>(next->getIndex())];
            // The starting hexes carry only Queued, so one of them can still be judged as the
            // neighbour of another. Once a hex has been popped or judged, it is not tested again.
            if (mark & (Visited | Judged))
                continue;
            mark |= Judged;
            if (mayEnter(next->getIndex()))
                return deploy(next->getIndex());
            // A hex that refuses the unit still leads on to its neighbours. Hexes leave the queue
            // in the order they entered, so those one step away are all judged before those two
            // steps away.
            if (!(mark & Queued)) {
                mark |= Queued;
                queue.push_back(next);
            }
        }
    }
    return false;
}

void DeploymentSystem::updateDeploymentMarkers(const std::set<int32_t>& arrivingNow)
{
    if (!world_)
        return;
    const components::TurnCounterComponent* counter = turnCounter(entities_);
    const int64_t gameTurn = counter ? counter->gameTurn : 0;
    // Units that have just arrived no longer count as waiting, so the loop below cannot find their
    // markers. Starting from this set lets those markers be hidden as well.
    std::set<int32_t> markers = arrivingNow;
    std::set<int32_t> nextTurn;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Deployment)) {
        if (!isReinforcement(id))
            continue;
        const auto& deployment = static_cast<const components::DeploymentComponent&>(*component);
        const int32_t marker = world_->getDeploymentFlag(arrivalName(deployment));
        if (marker == -1)
            continue;
        markers.insert(marker);
        // Widened to 64 bits so that adding one cannot overflow. On turn 3 a unit due on turn 4
        // shows its marker, while one due on turn 5, or overdue since turn 2, does not.
        if (int64_t { deployment.turn } == gameTurn + 1)
            nextTurn.insert(marker);
    }
    for (int32_t marker : markers) {
        auto* draw = entities_.get<components::StaticDrawComponent>(static_cast<uint32_t>(marker));
        if (!draw)
            continue;
        // One waiting unit due next turn is enough to show a marker, even if another unit has just
        // arrived under the same name.
        const bool hidden = nextTurn.count(marker) == 0;
        // The changed flag is raised only on a real switch, so repeated calls with the same
        // outcome leave the component alone.
        if (draw->hidden != hidden) {
            draw->hidden = hidden;
            draw->changed = true;
        }
    }
}

} // namespace systems
