// Turns the requests that behaviour-tree actions leave each step into motion:
// turns facings and linked children, sets accelerations, integrates velocity
// and position, keeps ground units on the terrain and aircraft above it, stops
// units exactly on their arrival points and lets hovering aircraft bob. It
// decides nothing about where a unit goes and raises no events; it reports in
// four id queues which units started or stopped moving or turned, for the
// sound, and in the formation-turn queue which formations turn round.
#pragma once

#include "state/EntityChangeListener.h"
#include "systems/System.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace components
{
class MoveComponent;
}
namespace core
{
class PlayerManager;
class SpeedController;
} // namespace core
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
}
namespace staticmodel
{
struct HeightHelper;
class Mod;
class World;
} // namespace staticmodel

namespace systems
{

class BehaviourTreeSystem;
class EntityLinkSystem;

// A fixed queue of 256 entries; a push onto a full queue is dropped silently.
template <class Entry> class FixedQueue
{
public:
    static constexpr size_t kCapacity = 256;

    void push(const Entry& entry)
    {
        if (count_ < kCapacity)
            entries_[count_++] = entry;
    }
    std::span<const Entry> entries() const { return { entries_.data(), count_ }; }
    size_t count() const { return count_; }
    void clear() { count_ = 0; }

private:
    std::array<Entry, kCapacity> entries_ {};
    size_t count_ = 0;
};

struct FormationTurn {
    uint32_t entity = 0xFFFFFFFFu;
    float x = 0;
    float y = 0;
};

class MoveSystem : public System, private state::ComponentWriteWatch
{
public:
    // Maps of more hexes than this are large: units there move faster.
    static constexpr int32_t kLargeMapHexes = 3600;

    MoveSystem(state::EntityManager& entities, const staticmodel::Mod& mod,
        BehaviourTreeSystem& behaviourTrees, logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo,
        scripting::EventManager& events, core::SpeedController& speed, core::PlayerManager& players);
    ~MoveSystem();
    MoveSystem(const MoveSystem&) = delete;
    MoveSystem& operator=(const MoveSystem&) = delete;

    void update(bool moreStepsFollow, float dt) override;
    // Every unit's move is looked at again in the next step.
    void entitiesCleared() override { rescanMoves_ = true; }
    void entityRemoved(uint32_t id) override;
    void entityMorphed(uint32_t id) override { touchedMoves_.push_back(id); }
    void stateOnlyLoaded() override { rescanMoves_ = true; }
    void scenarioLoaded(const staticmodel::World& world) override;
    // Answers whether the load under way resumes a saved game: its ground units then
    // keep the heights they were saved at (a unit riding or easing onto a hex is not
    // at the terrain's height) instead of being set down on the terrain.
    void setSavedGameQuery(std::function<bool()> query) { savedGameQuery_ = std::move(query); }
    // Everything of the scenario goes, the formation turns already queued too:
    // the next game may give the same ids to other units.
    void unloaded() override;

    void onEntitySpawned(uint32_t entity);
    // Told of every unit that moves, turns, turns a child or spawns; null for none.
    void setEntityLinkSystem(EntityLinkSystem* links) { links_ = links; }

    // The top speed and (through maxAcceleration) the acceleration a Move
    // component has on this map.
    float getMoveSpeeds(const components::MoveComponent& move, float& maxAcceleration) const;
    // The entity's bobbing offset, else its parent's, else 0.
    float getHoverOffset(uint32_t entity) const;
    bool isLargeMap() const { return largeMap_; }

    FixedQueue<uint32_t>& getStartedMovingQueue() { return startedMoving_; }
    FixedQueue<uint32_t>& getStoppedMovingQueue() { return stoppedMoving_; }
    FixedQueue<uint32_t>& getTurnedQueue() { return turned_; }
    FixedQueue<uint32_t>& getChildTurnedQueue() { return childTurned_; }
    FixedQueue<FormationTurn>& getFormationTurnQueue() { return formationTurns_; }

private:
    struct Hover {
        float phase = 0;
        float offset = 0;
    };
    struct StepRecord {
        uint32_t entity;
        float value;
        float x;
        float y;
    };

    void spawnRule(uint32_t entity, bool keepHeight = false);
    std::function<bool()> savedGameQuery_;
    void turnFacings(float dt, bool fast);
    void rotateChildren(float dt, bool fast);
    void applyMoveRequests(float dt, bool fast);
    void applyVerticalRequests(float dt);
    void applyVelocityRequests(float dt);
    void integrate(float dt, bool fast);
    float terrainHeight(float x, float y) const;
    const StepRecord* findRecord(const std::vector<StepRecord>& records, uint32_t entity) const;
    // A Move handed out writable or added: the unit may have been pushed.
    void componentTouched(uint32_t id) override { touchedMoves_.push_back(id); }
    // The ids whose move the step looks at: those that moved, hovered or were
    // touched since, ascending; every move after a load or a change of the table.
    const std::vector<uint32_t>& movesToStep();

    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    BehaviourTreeSystem& behaviourTrees_;
    logic::EntityInfo& entityInfo_;
    logic::PositionInfo& positionInfo_;
    scripting::EventManager& events_;
    core::SpeedController& speed_;
    core::PlayerManager& players_;
    EntityLinkSystem* links_ = nullptr;

    const staticmodel::World* world_ = nullptr;
    const staticmodel::HeightHelper* heights_ = nullptr;
    bool largeMap_ = false;
    FixedQueue<FormationTurn> formationTurns_;
    FixedQueue<uint32_t> startedMoving_;
    FixedQueue<uint32_t> stoppedMoving_;
    FixedQueue<uint32_t> turned_;
    FixedQueue<uint32_t> childTurned_;
    std::set<uint32_t> formationTurnSet_;
    std::map<uint32_t, Hover> hovers_;
    std::set<uint32_t> hoverSet_;
    std::set<uint32_t> nextHoverSet_;
    // The bobbing phase is drawn only, never part of the state.
    std::minstd_rand hoverPhases_;
    // Of this update only; kept to reuse their storage.
    std::vector<StepRecord> speedFactors_;
    std::vector<StepRecord> arrivals_;
    // Units whose last step changed them (moving, hovering); the rest are at rest
    // and nothing has touched their move since, so a step would leave them as they are.
    std::vector<uint32_t> stirred_;
    std::vector<uint32_t> touchedMoves_;
    std::vector<uint32_t> stepIds_;
    std::vector<uint32_t> nextStirred_;
    bool rescanMoves_ = true;
    size_t moveCount_ = 0;
};

} // namespace systems
