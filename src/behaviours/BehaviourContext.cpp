/*
 * Bundles the references that nodes work with, and empties or restarts their request queues.
 */
#include "behaviours/BehaviourContext.h"

#include "components/BehaviourTreeComponent.h"
#include "state/EntityManager.h"

namespace behaviours
{

BehaviourContext::BehaviourContext(state::EntityManager& entities, logic::PositionInfo& positionInfo,
    logic::EntityInfo& entityInfo, logic::CombatInfo& combatInfo, logic::MoveInfo& moveInfo,
    scripting::EventManager& events, EndOfStepQueue* system, state::ReplayRecords& replay)
    : entities(entities)
    , positionInfo(positionInfo)
    , entityInfo(entityInfo)
    , combatInfo(combatInfo)
    , moveInfo(moveInfo)
    , events(events)
    , system(system)
    , replay(replay)
{
}

bool BehaviourContext::holds(uint32_t entity, const components::BehaviourTreeComponent& component) const
{
    // Compares addresses, so a component that has been replaced no longer matches even if the
    // entity lives on; existence is tested first, before the component is looked up.
    return entities.exists(entity)
        && entities.getComponent(entity, components::ComponentType::BehaviourTree) == &component;
}

// Close announcements stay queued as well, along with drift and vertical speed.
void BehaviourContext::clearActionQueues()
{
    turnRequests.clear();
    childRotationRequests.clear();
    moveRequests.clear();
    rangedFireRequests.clear();
    closeAttackRequests.clear();
}

// Covers all eight queues, including the three that clearActionQueues leaves alone.
void BehaviourContext::startStep()
{
    turnRequests.startStep();
    childRotationRequests.startStep();
    moveRequests.startStep();
    rangedFireRequests.startStep();
    closeAttackRequests.startStep();
    closeAnnouncementRequests.startStep();
    driftRequests.startStep();
    verticalSpeedRequests.startStep();
}

} // namespace behaviours
