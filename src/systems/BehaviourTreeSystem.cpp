/*
 * Runs one update step of the behaviour trees and keeps the turn counter's set of active units in
 * line with the results. Between steps, events, spawns and writes to a tree only note which units
 * to look at; update merges these notes with the awake and active units, visits them in ascending
 * id and lets each tree's result decide whether its unit stays active. Tree replacements,
 * destructions and queued events are held back until the walk is over and then applied in that
 * order. The first unit to become active starts an action, and one update after the last has left,
 * its completion is announced.
 */
#include "systems/BehaviourTreeSystem.h"

#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/MorphAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MoveComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EntityDestruction.h"
#include "logic/EntityInfo.h"
#include "scripting/CommandManager.h"
#include "simtypes/BehaviourNode.h"
#include "simtypes/BehaviourTree.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "state/SpawnType.h"
#include "staticmodel/Mod.h"
#include "systems/AntiAircraftSystem.h"
#include "systems/MoveSystem.h"
#include "systems/ReplaySystem.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace systems
{

namespace
{

using behaviours::NodeStatus;
using components::BehaviourTreeComponent;
using scripting::EventId;

// Only units spawned by one of these three script spawn kinds run their tree's arrival root; any
// other spawn type is ignored.
bool isArrival(uint32_t spawnType)
{
    using state::SpawnType;
    return spawnType == static_cast<uint32_t>(SpawnType::ScriptSpawn)
        || spawnType == static_cast<uint32_t>(SpawnType::ScriptSpawnUncounted)
        || spawnType == static_cast<uint32_t>(SpawnType::ScriptSpawnAtEntity);
}

// Whether the short list names the id.
bool holds(const std::vector<uint32_t>& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

BehaviourTreeSystem::BehaviourTreeSystem(state::EntityManager& entities, scripting::EventManager& events,
    logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo, logic::CombatInfo& combatInfo,
    logic::MoveInfo& moveInfo, behaviours::BehaviourTreeLibrary& library, ReplaySystem& replay,
    scripting::CommandManager& commands, components::BlueprintManager& blueprints, state::Spawner& spawner,
    const staticmodel::Mod& mod)
    : entities_(entities)
    , events_(events)
    , library_(library)
    , commands_(commands)
    , blueprints_(blueprints)
    , spawner_(spawner)
    , mod_(mod)
    , context_(entities, positionInfo, entityInfo, combatInfo, moveInfo, events, this, replay)
{
    // The command only records the id in the context's script flags; nothing happens to the unit
    // at this point. Passing this as the last argument lets the destructor withdraw the command.
    commands_.addCommand(
        "removeByAir", [this](unsigned entity) { context_.scriptFlags["removeByAir"].insert(entity); }, {},
        this);
    events_.addListener([this](const scripting::EventData& event) { onEvent(event); }, this);
    entities_.addWriteWatch(components::ComponentType::BehaviourTree, *this);
}

// The watch, the listener and the command all point back to this object, so each must be withdrawn
// before it is gone.
BehaviourTreeSystem::~BehaviourTreeSystem()
{
    entities_.removeWriteWatch(components::ComponentType::BehaviourTree, *this);
    events_.removeListener(this);
    commands_.removeCommands(this);
}

float BehaviourTreeSystem::getActionTime() const
{
    const components::TurnCounterComponent* counter = findTurnCounter();
    return counter ? counter->actionTime : 0.0f;
}

// Takes the first counter in the table, or null when there is none. Event handlers and tree steps
// can change the entities, so callers look the counter up again after them instead of keeping the
// pointer.
components::TurnCounterComponent* BehaviourTreeSystem::findTurnCounter() const
{
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<components::TurnCounterComponent*>(counters.begin()->second.get());
}

void BehaviourTreeSystem::onEvent(const scripting::EventData& event)
{
    // The library is asked first, so an event that no tree listens to costs no walk over the
    // units.
    if (library_.listensTo(static_cast<int32_t>(event.type)))
        for (const auto& [id, component] :
            entities_.getComponents(components::ComponentType::BehaviourTree)) {
            auto& tree = static_cast<BehaviourTreeComponent&>(*component);
            if (tree.tree) {
                // What the tree does with an event may put a branch under way.
                if (tree.tree->getEventTypes().count(static_cast<int32_t>(event.type))) {
                    // Without clearing the flag, update would skip the unit as still waiting, even
                    // though it is listed as woken.
                    tree.waiting = false;
                    componentTouched(id);
                }
                tree.tree->onEvent(event, tree, context_, id);
            }
        }
    if (event.type == EventId::EntitySpawned) {
        const auto& spawned = static_cast<const scripting::EventArgsUU&>(event);
        // Into the set the update does not read now: a unit spawned during an
        // update arrives at the next one, one spawned between updates at the one after.
        if (isArrival(spawned.arg1))
            arrivals_[1 - readArrivals_].insert(spawned.arg0);
    }
}

void BehaviourTreeSystem::update(bool, float dt)
{
    const double limit = mod_.getActionDurationLimit();
    components::TurnCounterComponent* counter = findTurnCounter();
    if (!counter)
        return;
    context_.startStep();

    // The countdown is set to 1 when the last active unit leaves, so completion is raised at the
    // start of the following update. If another unit has become active by then, the countdown
    // still runs out but nothing is raised.
    if (counter->completionCountdown > 0 && --counter->completionCountdown == 0
        && counter->activeEntities.empty()) {
        events_.raise(scripting::EventData(EventId::ActionCompleted));
        if (!(counter = findTurnCounter()))
            return;
    }

    // The units are visited in ascending id. A unit whose last step waited for an
    // order that has not come, and that nothing has touched since, would fail again
    // and change nothing: it is not visited at all. The others are the awake units,
    // the active ones and the arrivals, and any unit woken above the one being
    // visited (by an event, an order or a write to its tree) during the step, as a
    // walk of every unit would reach it later in the same step. Units given a tree
    // during the step wait for the next one, as they did.
    const auto& trees = entities_.getComponents(components::ComponentType::BehaviourTree);
    const std::set<uint32_t>& arrivals = arrivals_[readArrivals_];
    collectStepIds(counter->activeEntities, arrivals);
    // Must come after collectStepIds, which uses this list as scratch space.
    nextAwake_.clear();
    lateWoken_.clear();
    addedInStep_.clear();
    stepping_ = true;
    stepStarted_ = false;
    // A step cut short leaves the next one to visit every unit.
    rescanTrees_ = true;
    state::ComponentTable::Cursor walk(trees);
    size_t nextListed = 0;

    while (true) {
        // The next unit is the smallest id from three sources: the list made at the start, the
        // units woken late and the active set. With 3 and 7 listed and 5 woken while 3 is visited,
        // the order is 3, 5, 7. The 64-bit maximum can't equal a 32-bit id, so it marks that
        // nothing is left.
        uint64_t pick = UINT64_MAX;
        if (nextListed < stepIds_.size())
            pick = stepIds_[nextListed];
        if (!lateWoken_.empty())
            pick = std::min<uint64_t>(pick, *lateWoken_.begin());
        {
            const std::set<uint32_t>& active = counter->activeEntities;
            // Searched afresh on each pass, because a step may change the active set. Only ids
            // above the last one visited count, so no unit is visited twice.
            auto entry = stepStarted_ ? active.upper_bound(stepAt_) : active.begin();
            while (entry != active.end() && holds(addedInStep_, *entry))
                ++entry;
            if (entry != active.end())
                pick = std::min<uint64_t>(pick, *entry);
        }
        if (pick == UINT64_MAX)
            break;
        const auto id = static_cast<uint32_t>(pick);
        // The same id can stand in several sources; passing it in all of them keeps it to one
        // visit.
        while (nextListed < stepIds_.size() && stepIds_[nextListed] <= id)
            ++nextListed;
        lateWoken_.erase(lateWoken_.begin(), lateWoken_.upper_bound(id));
        stepAt_ = id;
        stepStarted_ = true;

        auto* component = static_cast<BehaviourTreeComponent*>(walk.seekOwned(id));
        // An active or formerly awake id may no longer have a tree. The position was already moved
        // on, so skipping it can't stall the loop.
        if (!component || !component->tree)
            continue;
        const behaviours::BehaviourNode* arrival = component->tree->getArrivalRoot();
        if (arrival && arrivals.count(id)) {
            arrival->update(*component, context_, id, dt);
            // The arrival root may have removed or replaced the component, so it is fetched again
            // before the ordinary root runs in the same visit.
            component = entities_.get<BehaviourTreeComponent>(id);
            if (!component || !component->tree)
                continue;
        } else if (component->waiting && !component->order && component->tree->waitsForOrders()
            && !counter->activeEntities.count(id))
            // Its step would fail and change nothing, as the last one did.
            continue;
        // A unit that begins to wait in this step is still listed here. The next step passes over
        // it above, unless something gave it work, and it then drops out of the list.
        nextAwake_.push_back(id);
        const behaviours::BehaviourTree* ran = component->tree;
        const NodeStatus status = ran->getRoot()->update(*component, context_, id, dt);
        // The flag is written only if the unit still holds this component, and set only if the
        // tree that failed is still its tree. A tree swapped in during the step must get its own
        // first run before it can count as waiting.
        if (context_.holds(id, *component))
            component->waiting = status == NodeStatus::Failed && component->tree == ran
                && ran->waitsForOrders() && !component->order;
        if (!(counter = findTurnCounter())) {
            stepping_ = false;
            return;
        }

        std::set<uint32_t>& active = counter->activeEntities;
        const bool wasEmpty = active.empty();
        // Success keeps a unit active just as running does; only another result, such as failure,
        // or the unit's own destruction takes it out.
        const bool keeps
            = (status == NodeStatus::Running || status == NodeStatus::Succeeded) && entities_.exists(id);
        if (keeps && active.insert(id).second)
            logger_log(1, "Entity %u became active", id);
        else if (!keeps && active.erase(id)) {
            logger_log(1, "Entity %u became inactive", id);
            if (active.empty())
                counter->completionCountdown = 1;
            continue;
        }
        // Going from no active units to one opens a new action. Units that join while others are
        // active belong to the action already under way.
        if (wasEmpty && !active.empty()) {
            ++counter->stepIndex;
            events_.raise(scripting::EventData(EventId::ActionStarted));
            if (!(counter = findTurnCounter())) {
                stepping_ = false;
                return;
            }
        } else if (!wasEmpty && active.empty())
            counter->completionCountdown = 1;
    }
    stepping_ = false;
    awake_.swap(nextAwake_);
    rescanTrees_ = false;

    // Time adds up over updates as long as some unit is active. The limit itself is still allowed:
    // with a limit of 10 and steps of 0.5, the 20th update reaches 10.0 and passes, the 21st
    // reaches 10.5 and is cut off.
    if (!counter->activeEntities.empty()) {
        counter->actionTime += dt;
        if (counter->actionTime > limit)
            cutOffActions(*counter, limit);
    } else
        counter->actionTime = 0;

    replacePendingTrees(counter->activeEntities);
    destroyPending();
    raisePending();

    // Cleared only after the pending work has run. Units spawned by its handlers went into the
    // other set, which the swap makes the one to read next.
    arrivals_[readArrivals_].clear();
    readArrivals_ = 1 - readArrivals_;

    if (!(counter = findTurnCounter()))
        return;
    std::set<uint32_t>& active = counter->activeEntities;
    const bool wasEmpty = active.empty();
    // Units named here leave only after the whole step, so a request made during the walk doesn't
    // change the set while it is in use.
    for (uint32_t id : counter->entitiesToDeactivate)
        active.erase(id);
    if (!wasEmpty && active.empty())
        counter->completionCountdown = 1;
    counter->entitiesToDeactivate.clear();
    // Taken after all changes of this update, so a different number of trees at the next one
    // reveals additions or removals and forces a full scan.
    treeCount_ = entities_.getComponents(components::ComponentType::BehaviourTree).size();
}

// Ends an action that ran too long: the active units' trees are reset, their movement is stopped
// and the queued actions are dropped. The active set is emptied last, since both loops read it,
// and the countdown lets the next update announce the completion.
void BehaviourTreeSystem::cutOffActions(components::TurnCounterComponent& counter, double limit)
{
    std::string ids;
    for (uint32_t id : counter.activeEntities)
        ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    logger_log(3, "Action duration limit %f exceeded, active: %s", limit, ids.c_str());
    for (uint32_t id : counter.activeEntities) {
        if (auto* component = entities_.get<BehaviourTreeComponent>(id))
            component->reset();
        if (auto* move = entities_.get<components::MoveComponent>(id)) {
            move->acceleration = {};
            move->velocity = {};
        }
    }
    context_.clearActionQueues();
    counter.activeEntities.clear();
    counter.completionCountdown = 1;
}

// Puts in the trees handed to replaceTree. An entry whose entity has vanished is dropped; one
// whose entity is still active stays for a later update.
void BehaviourTreeSystem::replacePendingTrees(const std::set<uint32_t>& active)
{
    for (auto entry = pendingTrees_.begin(); entry != pendingTrees_.end();) {
        const uint32_t id = entry->first;
        if (!entities_.exists(id)) {
            entry = pendingTrees_.erase(entry);
            continue;
        }
        // An entity still acting keeps its tree until it is done.
        if (active.count(id)) {
            ++entry;
            continue;
        }
        entities_.removeComponent(id, components::ComponentType::BehaviourTree);
        entities_.addComponent(std::move(entry->second), id);
        logger_log(2, "Replaced the BehaviourTreeComponent for %u", id);
        entry = pendingTrees_.erase(entry);
    }
}

void BehaviourTreeSystem::destroyPending()
{
    // Destruction raises events whose handlers may schedule more: those wait for the next step.
    std::map<uint32_t, uint32_t> pending;
    pending.swap(pendingDestructions_);
    for (const auto& [entity, destroyer] : pending)
        if (entities_.exists(entity))
            state::destroyEntityWithChildren(entity, destroyer, entities_, events_, false);
}

void BehaviourTreeSystem::raisePending()
{
    std::vector<std::shared_ptr<const scripting::EventData>> pending;
    // Swapped out first, so an event queued by a handler can't disturb this loop and goes out with
    // the next update.
    pending.swap(pendingEvents_);
    for (const auto& event : pending)
        events_.raise(*event);
}

// Ids noted for the old entities must not be applied to whatever is loaded next, so all pending
// work is dropped along with the lists.
void BehaviourTreeSystem::entitiesCleared()
{
    rescanTrees_ = true;
    awake_.clear();
    woken_.clear();
    pendingTrees_.clear();
    pendingDestructions_.clear();
    pendingEvents_.clear();
    arrivals_[0].clear();
    arrivals_[1].clear();
}

// Keeps the active set free of removed units. An id already due for deactivation is left to the
// end of update, which erases it and starts the countdown itself.
void BehaviourTreeSystem::entityRemoved(uint32_t id)
{
    components::TurnCounterComponent* counter = findTurnCounter();
    if (!counter || counter->entitiesToDeactivate.count(id))
        return;
    if (counter->activeEntities.erase(id) && counter->activeEntities.empty())
        counter->completionCountdown = 1;
}

void BehaviourTreeSystem::entityMorphed(uint32_t id)
{
    componentTouched(id);
}

// Notes the unit for the next step and, if the walk hasn't reached it yet, for the current one
// too. While unit 7 is visited, a touch on 9 is served in this step, but one on 4 or on 7 itself
// waits for the next.
void BehaviourTreeSystem::componentTouched(uint32_t id)
{
    woken_.push_back(id);
    if (stepping_ && (!stepStarted_ || id > stepAt_) && !holds(addedInStep_, id))
        lateWoken_.insert(id);
}

// Leaves the new id out of the running step; both the search of the active set and
// componentTouched check this list.
void BehaviourTreeSystem::componentAdded(uint32_t id)
{
    woken_.push_back(id);
    if (stepping_)
        addedInStep_.push_back(id);
}

// Builds the ascending list of units to visit. Awake 3 and 9, woken 9 and 4 and active 7 give 3,
// 4, 7, 9. After a load, a step cut short or a change in the number of trees, it lists every unit
// with a tree instead.
void BehaviourTreeSystem::collectStepIds(const std::set<uint32_t>& active, const std::set<uint32_t>& arrivals)
{
    const auto& trees = entities_.getComponents(components::ComponentType::BehaviourTree);
    stepIds_.clear();
    if (rescanTrees_ || trees.size() != treeCount_) {
        stepIds_.reserve(trees.size());
        trees.visit([this](uint32_t id, const components::Component&) { stepIds_.push_back(id); });
        woken_.clear();
        return;
    }
    // The union needs sorted input and would keep repeats; a unit touched several times is noted
    // several times.
    std::sort(woken_.begin(), woken_.end());
    woken_.erase(std::unique(woken_.begin(), woken_.end()), woken_.end());
    stepIds_.reserve(awake_.size() + woken_.size() + active.size() + arrivals.size());
    std::set_union(awake_.begin(), awake_.end(), woken_.begin(), woken_.end(), std::back_inserter(stepIds_));
    woken_.clear();
    for (const std::set<uint32_t>* extra : { &active, &arrivals }) {
        if (extra->empty())
            continue;
        nextAwake_.clear();
        std::set_union(
            stepIds_.begin(), stepIds_.end(), extra->begin(), extra->end(), std::back_inserter(nextAwake_));
        stepIds_.swap(nextAwake_);
    }
}

// Only the address of the world is kept, so it must stay alive until unloaded clears the pointer.
void BehaviourTreeSystem::scenarioLoaded(const staticmodel::World& world)
{
    rescanTrees_ = true;
    context_.world = &world;
}

void BehaviourTreeSystem::stateOnlyLoaded()
{
    rescanTrees_ = true;
    context_.clearActionQueues();
}

void BehaviourTreeSystem::unloaded()
{
    context_.world = nullptr;
    context_.clearActionQueues();
}

// Takes ownership and holds the tree until the end of an update. A second call for the same entity
// frees the earlier pending tree and keeps the later one.
void BehaviourTreeSystem::replaceTree(uint32_t entity, std::unique_ptr<BehaviourTreeComponent> component)
{
    auto& slot = pendingTrees_[entity];
    if (slot.get() != component.get())
        slot = std::move(component);
    else
        component.release();
}

// A repeated request for the same entity keeps only the latest destroyer.
void BehaviourTreeSystem::scheduleDestroy(uint32_t entity, uint32_t destroyer)
{
    pendingDestructions_[entity] = destroyer;
}

void BehaviourTreeSystem::queueEvent(std::shared_ptr<const scripting::EventData> event)
{
    if (event)
        pendingEvents_.push_back(std::move(event));
}

// Morphs at once, not at the end of the update. The blueprint's default variant is preferred when
// there is one; a missing tree component, an unknown blueprint or a morph that doesn't succeed
// gives false.
bool BehaviourTreeSystem::morphEntity(uint32_t entity, const std::string& blueprintName)
{
    auto* component = entities_.get<BehaviourTreeComponent>(entity);
    if (!component)
        return false;
    const components::Blueprint* blueprint = blueprints_.get(blueprintName, true);
    if (!blueprint)
        return false;
    const components::Blueprint* variant = context_.entityInfo.getDefaultVariantBlueprint(*blueprint);
    const behaviours::MorphAction morph(
        0, components::MorphTo::Scripting, 0, blueprints_, context_.replay, spawner_, mod_);
    return morph.morph(*component, context_, entity, variant ? variant : blueprint) == NodeStatus::Succeeded;
}

// Both hooks keep plain references to the systems, which must outlive their use. Without an
// anti-aircraft system the hook stays empty, so it has to be tested before a call.
void BehaviourTreeSystem::setMoveAndAntiAircraftSystems(MoveSystem& move, AntiAircraftSystem* antiAircraft)
{
    context_.moveSpeeds = [&move](const components::MoveComponent& component, float& maxAcceleration) {
        return move.getMoveSpeeds(component, maxAcceleration);
    };
    context_.fireAntiAircraft = nullptr;
    if (antiAircraft)
        context_.fireAntiAircraft
            = [antiAircraft](uint32_t aircraft, int32_t hex) { antiAircraft->fireAt(aircraft, hex); };
}

} // namespace systems
