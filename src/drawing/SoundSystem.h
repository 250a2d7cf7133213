// Gives units their positional sounds: an engine sound while a unit moves (and, when it
// asks for it, while it turns on the spot), a traverse sound while a linked child such
// as a turret rotates, a hit or destruction sound when a unit is hit, and the weapons'
// shot and impact sounds. Movement comes from the move system's four queues, drained at
// every step; shots and hits from the PreFire, Fire and Hit events. Every sound plays on
// a virtual source borrowed from the sound manager and placed at the unit, so distance
// from the listener fades it. Reads the entities only (never through a path that would
// copy a shared component) and draws its picks from the presentation's random source,
// so the game's state and die are untouched. Main thread only.
#pragma once

#include "systems/System.h"
#include "t2d/utils/InternedString.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace scripting
{
class EventManager;
}
namespace sound
{
class SoundManager;
class VirtualSource;
} // namespace sound
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class WeaponSpecManager;
}

namespace systems
{
class MoveSystem;
} // namespace systems
namespace drawing
{

class SoundSystem : public systems::System
{
public:
    // Subscribes to PreFire, Hit and Fire, in that order.
    SoundSystem(state::EntityManager& entities, sound::SoundManager& sounds, systems::MoveSystem& moveSystem,
        scripting::EventManager& events, staticmodel::WeaponSpecManager& weapons);
    // Unsubscribes and gives every source it still holds back to the sound manager,
    // which outlives it.
    ~SoundSystem() override;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Drains the move system's queues, starts and ends movement and turning sounds,
    // follows the units, and recycles finished hit and shot sounds.
    void update(bool moreStepsFollow, float dt) override;
    // Movement and turning sounds end at once; hit and shot sounds, and movement
    // sounds already running out, play to their end.
    void entitiesCleared() override;
    // The entity's movement and turning sounds end at once; its hit and shot sounds play on.
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    void entityRemoved(uint32_t) override { }

    // What a unit has playing now, for the tests and diagnostics: null when none.
    const sound::VirtualSource* getMoveSource(uint32_t id) const;
    const sound::VirtualSource* getTurnSource(uint32_t id) const;
    const sound::VirtualSource* getHitSource(uint32_t id) const;
    // The shot sounds the entity has playing or not yet recycled.
    size_t getFireSourceCount(uint32_t id) const;
    // Movement sounds still running out after their units stopped.
    size_t getStopDelayCount() const { return stopDelays_.size(); }
    bool isMoving(uint32_t id) const { return moving_.contains(id); }

    // Shot sounds: PreFire for close-combat weapons, Fire for ranged ones.
    void onPreFire(uint32_t attacker, const std::string& weapon);
    void onFire(uint32_t attacker, const std::string& weapon);
    // The unit's own hit or destruction sound, then the weapon's impact sound on the same
    // source while the unit survives. type 0 is a ranged weapon, 2 a close-combat one.
    void onHit(uint32_t hitEntity, const std::string& weapon, int type);

private:
    struct StopDelay {
        // Seconds left, counted down by a tenth of each step's length.
        float remaining;
        sound::VirtualSource* source;
    };

    void collectTurned();
    void collectChildTurned();
    void drainMovingQueues();
    void startMoveSounds();
    void countDownStopDelays(float dt);
    void endMoveSounds();
    void startTurnSounds();
    void endTurnSounds();
    void followMovers();
    void followTurners();
    void recycleFinished();

    // setRandomSound, then place and play; false (and nothing played) when no name binds.
    bool start(
        sound::VirtualSource& source, const std::vector<t2d::utils::InternedString>& names, uint32_t entity);
    void playShot(uint32_t attacker, const std::vector<t2d::utils::InternedString>& names);
    void release(sound::VirtualSource* source);
    // A source holding one of the names, or null (nothing taken) when none can be bound.
    sound::VirtualSource* takeSourceFor(const std::vector<t2d::utils::InternedString>& names);
    bool isArmoured(uint32_t id) const;

    state::EntityManager& entities_;
    sound::SoundManager& sounds_;
    systems::MoveSystem& moveSystem_;
    scripting::EventManager& events_;
    staticmodel::WeaponSpecManager& weapons_;

    // Ordered by id, so sources are taken and given back in the same order on every run.
    std::map<uint32_t, sound::VirtualSource*> moveSources_;
    std::set<uint32_t> moving_;
    std::map<uint32_t, sound::VirtualSource*> turnSources_;
    std::map<uint32_t, sound::VirtualSource*> hitSources_;
    std::map<uint32_t, std::vector<sound::VirtualSource*>> fireSources_;
    std::vector<StopDelay> stopDelays_;

    // One step's working sets, kept to reuse their storage: units turning on the spot
    // with "mt", children rotating, every unit that sounds as moving (ascending ids),
    // and the sources started this step, which play once placed.
    std::vector<uint32_t> turned_;
    std::vector<uint32_t> childTurned_;
    std::vector<uint32_t> active_;
    std::vector<uint32_t> startedMoving_;
    std::vector<uint32_t> startedTurning_;
};

} // namespace drawing
