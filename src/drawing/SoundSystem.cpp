/*
 * Gives units their movement, turning, firing and hit sounds with sources borrowed from the sound
 * manager. Movement and turning are polled: update reads and empties the move system's queues,
 * compares the ids with the sources already held, and starts, follows or ends sounds by the
 * difference. Shots and hits arrive as events and start at once; update later collects their
 * finished sources. A borrowed source sits in one container at a time, keyed by entity or waiting
 * out a stop delay, and goes back through release.
 */
#include "drawing/SoundSystem.h"

#include "components/ComponentType.h"
#include "components/HitPointsComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/SoundComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventManager.h"
#include "sound/SoundManager.h"
#include "sound/VirtualSource.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "systems/MoveSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace drawing
{

namespace
{

using components::ComponentType;
using scripting::EventId;

// These masks are tested before the components are peeked, which is why the code after a passed
// test uses the peeked pointers without a null check.
constexpr uint64_t kMover
    = components::componentMask(ComponentType::Position, ComponentType::Move, ComponentType::Sound);
constexpr uint64_t kSounder = components::componentMask(ComponentType::Position, ComponentType::Sound);
constexpr uint64_t kTarget
    = components::componentMask(ComponentType::Position, ComponentType::HitPoints, ComponentType::Sound);

// A stop delay this short or shorter ends the movement sound at once.
constexpr float kNoDelay = 1.1920929e-07f;
// Below this horizontal speed a unit turns on the spot: its sound keeps its normal pitch.
constexpr float kStandingSpeed = 0.001f;

// The list must be in ascending order, or the binary search misses ids. The started lists meet
// this because they are filled while walking a list that is already sorted.
bool contains(const std::vector<uint32_t>& sorted, uint32_t id)
{
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// Sorting comes first because std::unique drops only neighbouring duplicates: 7, 3, 7 becomes 3,
// 7, 7 and then 3, 7.
void sortUnique(std::vector<uint32_t>& ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

} // namespace

SoundSystem::SoundSystem(state::EntityManager& entities, sound::SoundManager& sounds,
    systems::MoveSystem& moveSystem, scripting::EventManager& events, staticmodel::WeaponSpecManager& weapons)
    : entities_(entities)
    , sounds_(sounds)
    , moveSystem_(moveSystem)
    , events_(events)
    , weapons_(weapons)
{
    // The subscriptions carry this as their owner, and the destructor cancels them by it, since
    // the lambdas must not run once the system is gone.
    events_.subscribe(
        EventId::PreFire, this, [this](unsigned attacker, unsigned, const std::string& weapon, int, int) {
            onPreFire(attacker, weapon);
        });
    events_.subscribe(EventId::Hit, this,
        [this](unsigned, unsigned hit, const std::string& weapon, int type, unsigned, unsigned, float, float,
            float, unsigned, int) { onHit(hit, weapon, type); });
    events_.subscribe(
        EventId::Fire, this, [this](unsigned attacker, unsigned, unsigned, const std::string& weapon) {
            onFire(attacker, weapon);
        });
    // A queue holds at most its capacity; the working sets never need more.
    turned_.reserve(systems::FixedQueue<uint32_t>::kCapacity);
    childTurned_.reserve(systems::FixedQueue<uint32_t>::kCapacity);
    startedMoving_.reserve(systems::FixedQueue<uint32_t>::kCapacity);
    startedTurning_.reserve(systems::FixedQueue<uint32_t>::kCapacity);
}

// Hands back what is still borrowed. A source waiting out a stop delay has already left
// moveSources_, so no source is released twice.
SoundSystem::~SoundSystem()
{
    events_.unsubscribe(EventId::PreFire, this);
    events_.unsubscribe(EventId::Hit, this);
    events_.unsubscribe(EventId::Fire, this);
    for (auto* sources : { &moveSources_, &turnSources_, &hitSources_ })
        for (const auto& [id, source] : *sources)
            release(source);
    for (const auto& [id, sources] : fireSources_)
        for (sound::VirtualSource* source : sources)
            release(source);
    for (const StopDelay& delay : stopDelays_)
        release(delay.source);
}

// The pointer must not be used afterwards, so callers drop their entry along with it.
void SoundSystem::release(sound::VirtualSource* source)
{
    source->stop();
    sounds_.releaseSource(source);
}

// Returns a source with its sound chosen but not yet playing, which the caller must keep and later
// release. Null means that there were no names or that no sound could be set; nothing stays
// borrowed then.
sound::VirtualSource* SoundSystem::takeSourceFor(const std::vector<t2d::utils::InternedString>& names)
{
    if (names.empty())
        return nullptr;
    sound::VirtualSource* source = sounds_.acquireSource();
    if (source->setRandomSound(names))
        return source;
    release(source);
    return nullptr;
}

// On false nothing was played and the source still belongs to the caller, who has to release it.
bool SoundSystem::start(
    sound::VirtualSource& source, const std::vector<t2d::utils::InternedString>& names, uint32_t entity)
{
    if (!source.setRandomSound(names))
        return false;
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    source.setPosition(
        position ? engine::Vec3(position->x, position->y, position->z) : engine::Vec3(), engine::Vec3());
    source.play();
    return true;
}

// The order matters. The collected ids decide what starts and ends, so they come first; delays
// count down before new ones are added, so a new delay loses nothing in its first step; and new
// sources are placed and played only in the follow calls.
void SoundSystem::update(bool, float dt)
{
    collectTurned();
    collectChildTurned();
    drainMovingQueues();
    startMoveSounds();
    countDownStopDelays(dt);
    endMoveSounds();
    startTurnSounds();
    endTurnSounds();
    followMovers();
    followTurners();
    recycleFinished();
}

void SoundSystem::collectTurned()
{
    turned_.clear();
    systems::FixedQueue<uint32_t>& queue = moveSystem_.getTurnedQueue();
    for (uint32_t id : queue.entries()) {
        if (!entities_.hasComponents(id, kMover))
            continue;
        if (entities_.peek<components::SoundComponent>(id)->mt)
            turned_.push_back(id);
    }
    // Emptied after reading, so a turn counts for this step alone. A unit that goes on turning has
    // to be queued again, or its sound ends.
    queue.clear();
    sortUnique(turned_);
}

void SoundSystem::collectChildTurned()
{
    childTurned_.clear();
    systems::FixedQueue<uint32_t>& queue = moveSystem_.getChildTurnedQueue();
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    // Takes the first turn counter there is. Without one no child counts as turning, but the loop
    // and the clear below still run, so old entries do not pile up.
    const auto* counter = counters.begin() == counters.end()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
    for (uint32_t id : queue.entries()) {
        if (!counter || !entities_.hasComponents(id, kSounder))
            continue;
        const auto* link = entities_.peek<components::ParentLinkComponent>(id);
        // A linked child is judged by its parent: child 12 with parent 5 counts when 5 is among
        // the active entities. An entity without a link is judged by its own id.
        const uint32_t controller = link ? link->parent : id;
        if (counter->activeEntities.contains(controller)
            && !entities_.peek<components::SoundComponent>(id)->lturnSounds.empty())
            childTurned_.push_back(id);
    }
    queue.clear();
    sortUnique(childTurned_);
}

// Unlike the turned lists, moving_ lasts across steps: an id stays from its start entry until its
// stop entry. Starts are applied before stops, so an id found in both queues ends up not moving.
void SoundSystem::drainMovingQueues()
{
    systems::FixedQueue<uint32_t>& started = moveSystem_.getStartedMovingQueue();
    for (uint32_t id : started.entries())
        moving_.insert(id);
    started.clear();
    systems::FixedQueue<uint32_t>& stopped = moveSystem_.getStoppedMovingQueue();
    for (uint32_t id : stopped.entries())
        moving_.erase(id);
    stopped.clear();
}

void SoundSystem::startMoveSounds()
{
    active_.clear();
    // Both inputs must be in ascending order, and the result is too, with shared ids once: 3, 7
    // and 5, 7 give 3, 5, 7.
    std::set_union(
        turned_.begin(), turned_.end(), moving_.begin(), moving_.end(), std::back_inserter(active_));
    startedMoving_.clear();
    for (uint32_t id : active_) {
        // A unit that already has a source keeps it, so its sound runs on instead of starting
        // afresh each step.
        if (moveSources_.contains(id) || !entities_.hasComponents(id, kMover))
            continue;
        sound::VirtualSource* source
            = takeSourceFor(entities_.peek<components::SoundComponent>(id)->moveSounds);
        if (!source)
            continue;
        // Movement sounds take their loudness from the speed, not from the definition.
        source->setPitch(1.0f);
        source->setGain(1.0f);
        moveSources_.emplace(id, source);
        // Marks the source for followMovers, which plays it after setting its position; played
        // here, it would sound before it had a place.
        startedMoving_.push_back(id);
    }
}

void SoundSystem::countDownStopDelays(float dt)
{
    // Runs backwards so that erasing an entry shifts only those already handled.
    for (size_t i = stopDelays_.size(); i-- > 0;) {
        StopDelay& delay = stopDelays_[i];
        // A tenth of dt is taken off per step: a remaining time of 0.5 with a dt of 1.25 loses
        // 0.125 each step and runs out in the fourth.
        delay.remaining -= dt / 10;
        if (delay.remaining <= 0) {
            release(delay.source);
            stopDelays_.erase(stopDelays_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void SoundSystem::endMoveSounds()
{
    for (auto it = moveSources_.begin(); it != moveSources_.end();) {
        if (contains(active_, it->first)) {
            ++it;
            continue;
        }
        // Null when the entity has lost its sound component; the source is then released at once.
        const auto* sound = entities_.peek<components::SoundComponent>(it->first);
        if (sound && sound->moveSoundEndDelay > kNoDelay)
            stopDelays_.push_back({ sound->moveSoundEndDelay * 0.001f, it->second });
        else
            release(it->second);
        it = moveSources_.erase(it);
    }
}

// Works in two stages like the movement sounds: the source is taken here, and followTurners places
// and plays it.
void SoundSystem::startTurnSounds()
{
    startedTurning_.clear();
    for (uint32_t id : childTurned_) {
        if (turnSources_.contains(id) || !entities_.hasComponents(id, kSounder))
            continue;
        sound::VirtualSource* source
            = takeSourceFor(entities_.peek<components::SoundComponent>(id)->lturnSounds);
        if (!source)
            continue;
        turnSources_.emplace(id, source);
        startedTurning_.push_back(id);
    }
}

void SoundSystem::endTurnSounds()
{
    // A turret's sound ends in the step its rotation ends.
    for (auto it = turnSources_.begin(); it != turnSources_.end();) {
        if (contains(childTurned_, it->first)) {
            ++it;
            continue;
        }
        release(it->second);
        it = turnSources_.erase(it);
    }
}

void SoundSystem::followMovers()
{
    for (const auto& [id, source] : moveSources_) {
        if (!entities_.hasComponents(id, kMover))
            continue;
        const auto* position = entities_.peek<components::PositionComponent>(id);
        const auto* move = entities_.peek<components::MoveComponent>(id);
        source->setPosition(engine::Vec3(position->x, position->y, position->z), move->velocity);
        // In its first step a sound is only played, with the pitch and gain of 1 from
        // startMoveSounds; the speed shapes it from the next step on.
        if (contains(startedMoving_, id)) {
            source->play();
            continue;
        }
        if (!entities_.peek<components::SoundComponent>(id)->vm)
            continue;
        // Height is left out, so climbing or sinking alone does not count as speed.
        const float speed
            = std::sqrt(move->velocity.x * move->velocity.x + move->velocity.y * move->velocity.y);
        float g = 1.0f;
        // A unit without a top speed keeps the normal pitch rather than an endless one.
        if (speed >= kStandingSpeed && move->maxSpeed > 0.0f)
            g = std::max(speed / (0.75f * move->maxSpeed), 0.75f);
        // Pitch follows a third of the factor's change, gain all of it: 1.33 gives a pitch of
        // about 1.11 and a gain of 0.33, while 0.75 gives about 0.92 and 0.19.
        source->setPitch((g + 2.0f) / 3.0f);
        source->setGain(g * 0.25f);
    }
}

void SoundSystem::followTurners()
{
    for (const auto& [id, source] : turnSources_) {
        if (!entities_.hasComponents(id, kSounder))
            continue;
        const auto* position = entities_.peek<components::PositionComponent>(id);
        source->setPosition(engine::Vec3(position->x, position->y, position->z), engine::Vec3());
        // Played once, in the step it started; after that only the position is refreshed.
        if (contains(startedTurning_, id))
            source->play();
    }
}

// Runs last in the step and needs only the sources, not the entities, so sounds of units already
// removed are collected as well.
void SoundSystem::recycleFinished()
{
    for (auto it = hitSources_.begin(); it != hitSources_.end();) {
        if (it->second->isPlaying()) {
            ++it;
            continue;
        }
        release(it->second);
        it = hitSources_.erase(it);
    }
    // An entity keeps its (possibly empty) list: the storage is reused by its next shot.
    for (auto& [id, sources] : fireSources_) {
        for (size_t i = sources.size(); i-- > 0;) {
            if (sources[i]->isPlaying())
                continue;
            release(sources[i]);
            sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Only the sounds tied to a living unit are cut. Shots and hits play out and are collected by
// recycleFinished, and stop delays go on counting down.
void SoundSystem::entitiesCleared()
{
    for (const auto& [id, source] : moveSources_)
        release(source);
    moveSources_.clear();
    moving_.clear();
    for (const auto& [id, source] : turnSources_)
        release(source);
    turnSources_.clear();
}

// Movement and turning sounds are cut without a stop delay. Hit and fire sources stay, so a
// destruction sound started by onHit can outlast its unit.
void SoundSystem::entityWillBeRemoved(uint32_t id, state::RemovalReason)
{
    if (auto it = moveSources_.find(id); it != moveSources_.end()) {
        release(it->second);
        moveSources_.erase(it);
        moving_.erase(id);
    }
    if (auto it = turnSources_.find(id); it != turnSources_.end()) {
        release(it->second);
        turnSources_.erase(it);
    }
}

// Shots of one attacker may overlap: a finished source is used again, and when all are still
// playing another is added, so a third shot during two others gets a third source.
void SoundSystem::playShot(uint32_t attacker, const std::vector<t2d::utils::InternedString>& names)
{
    std::vector<sound::VirtualSource*>& sources = fireSources_[attacker];
    auto it = std::find_if(sources.begin(), sources.end(),
        [](const sound::VirtualSource* source) { return !source->isPlaying(); });
    if (it == sources.end()) {
        sources.push_back(sounds_.acquireSource());
        // The iterator is taken anew because push_back may have moved the storage.
        it = sources.end() - 1;
    }
    if (!start(**it, names, attacker)) {
        release(*it);
        sources.erase(it);
    }
}

// Sounds only for weapons with a close weapon spec; those with a ranged spec get their shot sound
// in onFire.
void SoundSystem::onPreFire(uint32_t attacker, const std::string& weapon)
{
    const staticmodel::CloseWeaponSpec* spec = weapons_.getCloseWeaponSpec(weapon);
    if (!spec || !entities_.hasComponents(attacker, components::componentMask(ComponentType::Position))
        || spec->getSoundShoot().empty())
        return;
    playShot(attacker, spec->getSoundShoot());
}

void SoundSystem::onFire(uint32_t attacker, const std::string& weapon)
{
    if (!entities_.hasComponents(attacker, components::componentMask(ComponentType::Position)))
        return;
    const staticmodel::RangedWeaponSpec* spec = weapons_.getRangedWeaponSpec(weapon);
    if (!spec || spec->getSoundShoot().empty())
        return;
    playShot(attacker, spec->getSoundShoot());
}

// The tank defence decides alone when there is one, even if it says no; the space defence is asked
// only without it. An entity with neither counts as soft.
bool SoundSystem::isArmoured(uint32_t id) const
{
    if (const auto* tank = entities_.peek<components::TankDefenceComponent>(id))
        return tank->armoured;
    if (const auto* space = entities_.peek<components::SpaceDefenceComponent>(id))
        return space->armoured;
    return false;
}

void SoundSystem::onHit(uint32_t hitEntity, const std::string& weapon, int type)
{
    if (!entities_.hasComponents(hitEntity, kTarget))
        return;
    const int32_t hitPoints = entities_.peek<components::HitPointsComponent>(hitEntity)->current;
    const auto* sound = entities_.peek<components::SoundComponent>(hitEntity);
    // Starting a sound on the hit source cuts off what it played: a weapon's impact
    // sound below replaces the unit's own hit sound.
    auto startOnHitSource = [&](const std::vector<t2d::utils::InternedString>& names) {
        // There is one hit source per entity, so quick hits replace each other's sound instead of
        // overlapping as shots do.
        auto it = hitSources_.find(hitEntity);
        if (it == hitSources_.end())
            it = hitSources_.emplace(hitEntity, sounds_.acquireSource()).first;
        if (!start(*it->second, names, hitEntity)) {
            release(it->second);
            hitSources_.erase(it);
        }
    };
    // Chosen by the hit points at the time of the event: with 1 left the unit plays its hit sound,
    // with 0 its destruction sound.
    const auto& own = hitPoints > 0 ? sound->tHitSounds : sound->destructionSounds;
    if (!own.empty())
        startOnHitSource(own);
    // Stops here for a destroyed unit, or the impact sound would cut off the destruction sound
    // just started.
    if (hitPoints < 1)
        return;
    const std::vector<t2d::utils::InternedString>* impact = nullptr;
    const bool armoured = isArmoured(hitEntity);
    // Type 0 looks the weapon up among the ranged specs and type 2 among the close ones. Another
    // type, or a weapon without such a spec, leaves impact null, and the unit's own sound plays
    // on.
    if (type == 0) {
        if (const staticmodel::RangedWeaponSpec* spec = weapons_.getRangedWeaponSpec(weapon))
            impact = armoured ? &spec->getSoundHitArmoured() : &spec->getSoundHitSoft();
    } else if (type == 2) {
        if (const staticmodel::CloseWeaponSpec* spec = weapons_.getCloseWeaponSpec(weapon))
            impact = armoured ? &spec->getSoundHitArmoured() : &spec->getSoundHitSoft();
    }
    if (impact && !impact->empty())
        startOnHitSource(*impact);
}

// Null also while a stopped unit's sound waits out its delay, as the source has then left this
// map.
const sound::VirtualSource* SoundSystem::getMoveSource(uint32_t id) const
{
    auto it = moveSources_.find(id);
    return it == moveSources_.end() ? nullptr : it->second;
}

const sound::VirtualSource* SoundSystem::getTurnSource(uint32_t id) const
{
    auto it = turnSources_.find(id);
    return it == turnSources_.end() ? nullptr : it->second;
}

const sound::VirtualSource* SoundSystem::getHitSource(uint32_t id) const
{
    auto it = hitSources_.find(id);
    return it == hitSources_.end() ? nullptr : it->second;
}

// A finished source still counts until recycleFinished takes it, and 0 does not tell an attacker
// that never fired from one whose shots have ended.
size_t SoundSystem::getFireSourceCount(uint32_t id) const
{
    auto it = fireSources_.find(id);
    return it == fireSources_.end() ? 0 : it->second.size();
}

} // namespace drawing
