// Runs the behaviour tree of every unit once per simulation step, in ascending
// id, and keeps the set of units whose action is still running: ActionStarted
// when the first one starts, ActionCompleted one step after the last one has
// stopped. Cuts off actions that run past the mod's time limit, carries out
// the tree replacements, destructions and events that actions leave for the
// end of the step, and hands every raised event to the trees that listen to
// it. Owns the context that every node receives, with the request queues that
// the move and weapon systems drain. The countdown to ActionCompleted and the
// action's time are kept in the turn counter, which saved games carry.
#pragma once

#include "behaviours/BehaviourContext.h"
#include "behaviours/EndOfStepQueue.h"
#include "state/EntityChangeListener.h"
#include "systems/System.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace behaviours
{
class BehaviourTreeLibrary;
}
namespace components
{
class BehaviourTreeComponent;
class BlueprintManager;
class TurnCounterComponent;
} // namespace components
namespace scripting
{
class CommandManager;
struct EventData;
} // namespace scripting
namespace state
{
class Spawner;
}
namespace staticmodel
{
class Mod;
}

namespace systems
{

class AntiAircraftSystem;
class MoveSystem;
class ReplaySystem;

class BehaviourTreeSystem : public System,
                            public behaviours::EndOfStepQueue,
                            private state::ComponentWriteWatch
{
public:
    BehaviourTreeSystem(state::EntityManager& entities, scripting::EventManager& events,
        logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo, logic::CombatInfo& combatInfo,
        logic::MoveInfo& moveInfo, behaviours::BehaviourTreeLibrary& library, ReplaySystem& replay,
        scripting::CommandManager& commands, components::BlueprintManager& blueprints,
        state::Spawner& spawner, const staticmodel::Mod& mod);
    ~BehaviourTreeSystem();
    BehaviourTreeSystem(const BehaviourTreeSystem&) = delete;
    BehaviourTreeSystem& operator=(const BehaviourTreeSystem&) = delete;

    void update(bool moreStepsFollow, float dt) override;
    // Forgets what waits for the end of a step: it belongs to entities that are gone.
    void entitiesCleared() override;
    // A unit that goes while active leaves the set; the last one starts the countdown.
    void entityRemoved(uint32_t id) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    // A morphed unit's tree is stepped again.
    void entityMorphed(uint32_t id) override;
    // The first five queues are emptied; drift and vertical speed are left.
    void stateOnlyLoaded() override;
    void unloaded() override;

    // The component replaces the entity's at the end of the first step in
    // which the entity is not active; a different one scheduled before is dropped.
    void replaceTree(uint32_t entity, std::unique_ptr<components::BehaviourTreeComponent> component) override;
    // Destroys the entity with its children at the end of the step.
    void scheduleDestroy(uint32_t entity, uint32_t destroyer) override;
    // Raises the event at the end of the step. Shared, so that the record of
    // its own type is freed (events have no virtual destructor).
    void queueEvent(std::shared_ptr<const scripting::EventData> event) override;
    // Morphs the entity at once into the blueprint (its default variant when
    // it has one); false when there is nothing to morph or the morph failed.
    bool morphEntity(uint32_t entity, const std::string& blueprintName);

    // The systems the nodes drive through the context; the anti-aircraft one may be null.
    void setMoveAndAntiAircraftSystems(MoveSystem& move, AntiAircraftSystem* antiAircraft);

    behaviours::BehaviourContext& getContext() { return context_; }
    // The queues, for the systems that carry the requests out.
    behaviours::RequestQueue<behaviours::TurnRequest>& getTurnQueue() { return context_.turnRequests; }
    behaviours::RequestQueue<behaviours::ChildRotationRequest>& getChildRotationQueue()
    {
        return context_.childRotationRequests;
    }
    behaviours::RequestQueue<behaviours::MoveRequest>& getMoveQueue() { return context_.moveRequests; }
    behaviours::RequestQueue<behaviours::RangedFireRequest>& getRangedFireQueue()
    {
        return context_.rangedFireRequests;
    }
    behaviours::RequestQueue<behaviours::CloseAttackRequest>& getCloseAttackQueue()
    {
        return context_.closeAttackRequests;
    }
    behaviours::RequestQueue<behaviours::CloseAttackRequest>& getCloseAnnouncementQueue()
    {
        return context_.closeAnnouncementRequests;
    }
    behaviours::RequestQueue<behaviours::DriftRequest>& getDriftQueue() { return context_.driftRequests; }
    behaviours::RequestQueue<behaviours::VerticalSpeedRequest>& getVerticalSpeedQueue()
    {
        return context_.verticalSpeedRequests;
    }

    // How long the current set of active units has been running; 0 without a turn counter.
    float getActionTime() const;

private:
    void onEvent(const scripting::EventData& event);
    components::TurnCounterComponent* findTurnCounter() const;
    void cutOffActions(components::TurnCounterComponent& counter, double limit);
    void replacePendingTrees(const std::set<uint32_t>& active);
    void destroyPending();
    void raisePending();
    // A tree handed out writable or added (an order given, a tree replaced): stepped again.
    void componentTouched(uint32_t id) override;
    void componentAdded(uint32_t id) override;
    // The ids the step visits, ascending: the awake units, the active ones and the arrivals.
    void collectStepIds(const std::set<uint32_t>& active, const std::set<uint32_t>& arrivals);

    state::EntityManager& entities_;
    scripting::EventManager& events_;
    behaviours::BehaviourTreeLibrary& library_;
    scripting::CommandManager& commands_;
    components::BlueprintManager& blueprints_;
    state::Spawner& spawner_;
    const staticmodel::Mod& mod_;
    behaviours::BehaviourContext context_;

    // The update reads arrivals_[readArrivals_]; the listener writes the other.
    std::set<uint32_t> arrivals_[2];
    int readArrivals_ = 0;
    // Ordered by id: destruction raises events and counts losses in this order.
    std::map<uint32_t, std::unique_ptr<components::BehaviourTreeComponent>> pendingTrees_;
    std::map<uint32_t, uint32_t> pendingDestructions_;
    std::vector<std::shared_ptr<const scripting::EventData>> pendingEvents_;
    // Units whose tree may do something in the next step, ascending: all but those
    // whose last step waited for an order that has not come, and that nothing has
    // touched or woken since. After a load or a change of the table, every unit.
    std::vector<uint32_t> awake_;
    std::vector<uint32_t> woken_;
    std::vector<uint32_t> stepIds_;
    std::vector<uint32_t> nextAwake_;
    bool rescanTrees_ = true;
    size_t treeCount_ = 0;
    // While a step walks its units: the last id visited, the units woken above
    // it (still visited in this step, as a walk of every unit would), and the
    // units given a tree during the step (visited from the next one on).
    bool stepping_ = false;
    bool stepStarted_ = false;
    uint32_t stepAt_ = 0;
    std::set<uint32_t> lateWoken_;
    std::vector<uint32_t> addedInStep_;
};

} // namespace systems
