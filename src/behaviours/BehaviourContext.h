// What every behaviour node receives: the rule queries, the world, the event
// hub, the behaviour-tree and replay systems, the eight request queues and the
// script flags. The behaviour-tree system owns it and hands it to each update
// and event of a tree.
#pragma once

#include "behaviours/RequestQueue.h"
#include "behaviours/Requests.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace components
{
class BehaviourTreeComponent;
class MoveComponent;
} // namespace components
namespace logic
{
class CombatInfo;
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace orders
{
class EventLogSink;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
class ReplayRecords;
} // namespace state
namespace staticmodel
{
class World;
}
namespace behaviours
{

class EndOfStepQueue;

class BehaviourContext
{
public:
    BehaviourContext(state::EntityManager& entities, logic::PositionInfo& positionInfo,
        logic::EntityInfo& entityInfo, logic::CombatInfo& combatInfo, logic::MoveInfo& moveInfo,
        scripting::EventManager& events, EndOfStepQueue* system, state::ReplayRecords& replay);
    BehaviourContext(const BehaviourContext&) = delete;
    BehaviourContext& operator=(const BehaviourContext&) = delete;

    // The entity still exists and still holds that very component: an update
    // may destroy its own entity or morph it, and a node writes its records
    // back only while this holds.
    bool holds(uint32_t entity, const components::BehaviourTreeComponent& component) const;

    // The first five queues (not drift and vertical speed), emptied when the
    // game moves on under the actions' feet.
    void clearActionQueues();
    // Lets each queue log a dropped request again.
    void startStep();

    state::EntityManager& entities;
    logic::PositionInfo& positionInfo;
    logic::EntityInfo& entityInfo;
    logic::CombatInfo& combatInfo;
    logic::MoveInfo& moveInfo;
    // Null while no scenario is loaded.
    const staticmodel::World* world = nullptr;
    scripting::EventManager& events;
    // The behaviour-tree system's; null for nodes run outside the system (the tests of single nodes).
    EndOfStepQueue* system;
    state::ReplayRecords& replay;
    // Set once by the composition root; empty for nodes run outside the game's graph.
    // The move system's top speed and (through maxAcceleration) the acceleration a Move
    // component has on this map.
    std::function<float(const components::MoveComponent& move, float& maxAcceleration)> moveSpeeds;
    // The anti-aircraft system's listed guns that can reach the hex fire at the aircraft;
    // empty when the game has none.
    std::function<void(uint32_t aircraft, int32_t hex)> fireAntiAircraft;
    // The player's event log, linked late by the game that shows one; null headless.
    orders::EventLogSink* eventLog = nullptr;

    RequestQueue<TurnRequest> turnRequests { "turn" };
    RequestQueue<ChildRotationRequest> childRotationRequests { "child rotation" };
    RequestQueue<MoveRequest> moveRequests { "move" };
    RequestQueue<RangedFireRequest> rangedFireRequests { "ranged fire" };
    RequestQueue<CloseAttackRequest> closeAttackRequests { "close attack" };
    RequestQueue<CloseAttackRequest> closeAnnouncementRequests { "close announcement" };
    RequestQueue<DriftRequest> driftRequests { "drift" };
    RequestQueue<VerticalSpeedRequest> verticalSpeedRequests { "vertical speed" };

    // Flag name -> the entities it is raised for; a Script condition consumes
    // its entity's flag. Ordered, so every machine walks them alike.
    std::map<std::string, std::set<uint32_t>> scriptFlags;
};

} // namespace behaviours
