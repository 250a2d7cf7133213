// The units' positional sounds on OpenAL's loopback device with the sample art's sounds:
// movement sounds from the move system's queues with their stop delays and speed-bound
// pitch, turret traverse, hit, destruction and impact sounds, overlapping shots, and
// what removal and clearing end at once.
#include "drawing/SoundSystem.h"

#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SoundComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "engine/Math.h"
#include "events/EventManager.h"
#include "logic/RulesFixture.h"
#include "platform/AudioDevice.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundManager.h"
#include "sound/SoundTestFiles.h"
#include "sound/VirtualSource.h"
#include "support/TestSupport.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/MoveSystem.h"
#include "systems/SystemManager.h"
#include "t2d/utils/PresentationRandom.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using scripting::EventId;
using t2d::utils::InternedString;

// Entity 1 holds the turn counter. The test units use ids from 0x100 up, so they don't collide
// with it.
constexpr uint32_t kCounterSoundSystem = 1;
// A sixth of a second per update. A stop delay runs down by only a tenth of this in each update,
// so 500 ms last 0.5 / 0.016666667 = 30 updates.
constexpr float kStepSoundSystem = 0.16666667f;
// The mixer's dither leaves a sample or two of noise where nothing plays.
constexpr int kSilence = 16;

// Interns the names in list order, so a literal list can be assigned straight to one of the
// component's sound lists.
std::vector<InternedString> names(std::initializer_list<const char*> list)
{
    std::vector<InternedString> result;
    for (const char* name : list)
        result.push_back(t2d::utils::internString(name));
    return result;
}

// Tests feed the system in two ways. Ids pushed into the move system's queues take effect at the
// next step(), while hit and fire events are handled inside raise(), so their sources can be read
// without a step. Results are read from the system's getters and from the number of real sources
// in use, which also shows a source that was not given back.
class SoundSystemTest : public testing::Test, protected testsupport::RulesFixture
{
protected:
    // The members below are already built when this body runs, so the system can be registered
    // here. The counter's entity is made before the move system is told of the world.
    SoundSystemTest()
    {
        unit(kCounterSoundSystem);
        counter = &add<components::TurnCounterComponent>(kCounterSoundSystem);
        graph.moveSystem.scenarioLoaded(world());
        graph.systemManager.addSystem(system, systems::SystemSlot::Sound);
    }
    ~SoundSystemTest() override
    {
        // The world is unloaded while the sound system is still registered. The registration must
        // then end here, because the system is a member of this class and is destroyed before the
        // inherited graph.
        graph.unloadWorld();
        graph.systemManager.removeSystem(system);
    }

    // A unit with a Sound component at the hex.
    components::SoundComponent& sounder(uint32_t id, int32_t hexIndex = 0)
    {
        unit(id);
        place(id, hexIndex);
        return add<components::SoundComponent>(id);
    }
    // A moving unit: the sample tank's engine, no stop delay unless set.
    components::SoundComponent& mover(uint32_t id, float maxSpeed = 2.5f)
    {
        // Builds on sounder(), so the unit has a position too. The maximum speed is the value the
        // vm cases measure their speed fractions against.
        components::SoundComponent& sound = sounder(id);
        sound.moveSounds = names({ "tank-engine" });
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        move->maxSpeed = maxSpeed;
        entities.addComponent(std::move(move), id);
        return sound;
    }
    // The id must have a Move component, as the lookup is dereferenced without a check.
    components::MoveComponent& move(uint32_t id) { return *entities.get<components::MoveComponent>(id); }
    // A target: hit points and a defence of its own.
    components::SoundComponent& target(uint32_t id, int32_t hitPoints)
    {
        // The hit points decide which own sound a hit plays: above 0 the hit list, at 0 or below
        // the destruction list.
        components::SoundComponent& sound = sounder(id);
        sound.tHitSounds = names({ "tank-hit" });
        sound.destructionSounds = names({ "tank-explosion" });
        add<components::HitPointsComponent>(id).current = hitPoints;
        return sound;
    }

    // These four helpers write to the queues the move system fills itself during real movement, so
    // a test can report a start, stop or turn without moving anything. Nothing is heard until the
    // next step() reads the queue.
    void started(uint32_t id) { graph.moveSystem.getStartedMovingQueue().push(id); }
    void stopped(uint32_t id) { graph.moveSystem.getStoppedMovingQueue().push(id); }
    void turned(uint32_t id) { graph.moveSystem.getTurnedQueue().push(id); }
    void childTurned(uint32_t id) { graph.moveSystem.getChildTurnedQueue().push(id); }
    void step(int count = 1)
    {
        for (int n = 0; n < count; ++n)
            system.update(false, kStepSoundSystem);
    }

    // The type selects the sound: the cases use 0 for a ranged hit, 2 for close combat and 1 for a
    // type without impact sounds. No test here creates the entity 0x99 named as the other party,
    // so the sound depends on the unit hit and the weapon.
    void hit(uint32_t id, const std::string& weapon, int type)
    {
        graph.eventManager.raise(
            scripting::EventArgsHit(EventId::Hit, 0x99, id, weapon, type, 0, 0, 0.0f, 0.0f, 0.0f, 1, -1));
    }
    void fire(uint32_t attacker, const std::string& weapon)
    {
        graph.eventManager.raise(scripting::EventArgsUUUS(EventId::Fire, attacker, 0x99, 0, weapon));
    }
    // Unlike Fire, this event takes the weapon before its two integers, hence the different
    // argument type.
    void preFire(uint32_t attacker, const std::string& weapon)
    {
        graph.eventManager.raise(scripting::EventArgsUUSII(EventId::PreFire, attacker, 0x99, weapon, 0, 1));
    }

    // The sample sound a source has bound, by its buffer.
    uint32_t buffer(const char* name)
    {
        // A missing sound is reported with EXPECT because a fatal assertion can't be used in a
        // function that returns a value. The 0 returned then makes the caller's comparison fail as
        // well, instead of dereferencing null.
        const sound::SoundBuffer* loaded = sounds.getBuffer(name);
        EXPECT_NE(loaded, nullptr) << name;
        return loaded ? loaded->buffer : 0;
    }
    // The largest sample of the next tenth of a second.
    int loudness() { return soundtest::peak(device.render(platform::AudioDevice::kLoopbackRate / 10)); }
    // Lets every short sample play out.
    void playOut()
    {
        // Thirty tenths make three seconds. A loopback device mixes only when asked to render, so
        // sounds get no further without this call. The system isn't updated here, so ended sources
        // stay assigned until the next step().
        for (int n = 0; n < 30; ++n)
            device.render(platform::AudioDevice::kLoopbackRate / 10);
    }

    // Points at the component added in the constructor. The tests change its set of active
    // entities to say who acts.
    components::TurnCounterComponent* counter = nullptr;
    // The order of these members matters: the command manager needs the script methods, the sound
    // manager needs the commands and the device, and the system needs the sound manager.
    // Destruction runs the other way, so nothing outlives what it was built on.
    scripting::ScriptMethodFactory scriptMethods;
    scripting::CommandManager commands { scriptMethods };
    platform::AudioDevice device { platform::AudioDevice::Kind::Loopback };
    sound::SoundManager sounds { sample.config, commands, device, false, testsupport::binaryDir().string() };
    drawing::SoundSystem system { entities, sounds, graph.moveSystem, graph.eventManager, graph.weaponSpecs };
};

} // namespace

// Started units need both a Move component and at least one defined move sound. Units that only
// turn need mt as well. Each case runs three steps and then ends the sound, and the source count
// must be back at 0 before the next case.
TEST_F(SoundSystemTest, AUnitSoundsWhileItMovesOnlyWithAMoveListAndTurnsAloudOnlyWithMt)
{
    ASSERT_TRUE(device.isOpen());
    enum class Queue { Started, Turned };
    struct Case {
        const char* what;
        std::vector<InternedString> moveSounds;
        bool mt;
        bool hasMove;
        Queue queue;
        bool sounds;
    };
    const std::vector<Case> cases = {
        { "started with an engine", names({ "tank-engine" }), false, true, Queue::Started, true },
        { "an empty move list", {}, false, true, Queue::Started, false },
        { "only undefined names", names({ "nosuch" }), false, true, Queue::Started, false },
        { "no Move component", names({ "tank-engine" }), false, false, Queue::Started, false },
        { "turning with mt", names({ "tank-engine" }), true, true, Queue::Turned, true },
        { "turning without mt", names({ "tank-engine" }), false, true, Queue::Turned, false },
    };
    uint32_t id = 0x100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new unit for each case, so no state is carried over from the one before.
        ++id;
        // The unit without a Move component gets the same engine list as the first case, so only
        // the missing component can explain its silence.
        components::SoundComponent& sound = c.hasMove ? mover(id) : sounder(id);
        sound.moveSounds = c.moveSounds;
        sound.mt = c.mt;
        // Three steps show that the sound goes on: a started unit is reported only in step 0 and
        // must still have its source in steps 1 and 2.
        for (int n = 0; n < 3; ++n) {
            // Turning is reported in each step it goes on; movement once at its start.
            if (c.queue == Queue::Turned || n == 0)
                (c.queue == Queue::Started ? started(id) : turned(id));
            step();
            const sound::VirtualSource* source = system.getMoveSource(id);
            // Fatal on a mismatch, since the checks below depend on the source being present
            // exactly when the case expects it.
            ASSERT_EQ(source != nullptr, c.sounds) << n;
            EXPECT_EQ(sounds.getRealSourcesInUse(), c.sounds ? 1 : 0);
            if (!source)
                continue;
            EXPECT_TRUE(source->isPlaying());
            EXPECT_EQ(source->getBuffer(), buffer("tank-engine"));
            EXPECT_GT(loudness(), 1000) << "the unit stands at the listener";
        }
        // Ending it: movement by the stopped queue, turning by not being reported.
        if (c.queue == Queue::Started)
            stopped(id);
        // For a turning unit this step has no report in the queue, and that alone ends the sound.
        step();
        EXPECT_EQ(system.getMoveSource(id), nullptr);
        EXPECT_EQ(system.getStopDelayCount(), 0u) << "no stop delay";
        EXPECT_EQ(sounds.getRealSourcesInUse(), 0);
        EXPECT_FALSE(system.isMoving(id));
    }
    // The first tenth of a second is rendered and dropped, so any remainder of the cut sound
    // doesn't count. Only the second one is measured for silence.
    loudness();
    EXPECT_LT(loudness(), kSilence);
}

// Stopping takes the source from the unit at once but lets it play on in a list of stop delays. A
// restart in that time therefore finds the unit without a move source and takes a new one.
TEST_F(SoundSystemTest, AStopDelayKeepsTheSoundForItsTimeAndARestartTakesASecondSource)
{
    struct Case {
        float msed;
        // Step updates after the stopping one in which the sound still plays.
        int steps;
    };
    // 500 ms at one step per frame (a tenth of the step length each) is 30 updates; a
    // delay at or below 2^-23 is none.
    uint32_t id = 0x200;
    for (const Case& c : { Case { 500.0f, 30 }, Case { 0.0f, 0 }, Case { 1.0e-7f, 0 } }) {
        SCOPED_TRACE(c.msed);
        mover(++id).moveSoundEndDelay = c.msed;
        started(id);
        step();
        // Kept because getMoveSource() returns null once the unit has stopped, while this source
        // still plays and has to be watched.
        const sound::VirtualSource* first = system.getMoveSource(id);
        ASSERT_NE(first, nullptr);
        stopped(id);
        step();
        EXPECT_EQ(system.getMoveSource(id), nullptr);
        // For 30 steps this loop makes 29 updates with the sound still alive, and the step below
        // is the 30th, which ends it. With 0 steps the loop is skipped and the stopping update
        // itself must have released the source.
        for (int n = 1; n < c.steps; ++n) {
            ASSERT_EQ(system.getStopDelayCount(), 1u) << n;
            EXPECT_TRUE(first->isPlaying()) << n;
            step();
        }
        if (c.steps > 0) {
            EXPECT_EQ(system.getStopDelayCount(), 1u);
            EXPECT_GT(loudness(), 1000);
            step();
        }
        EXPECT_EQ(system.getStopDelayCount(), 0u);
        EXPECT_EQ(sounds.getRealSourcesInUse(), 0);
        loudness();
        EXPECT_LT(loudness(), kSilence);
    }

    // Starting again while the old sound runs out: a second source plays beside it.
    mover(++id).moveSoundEndDelay = 500.0f;
    started(id);
    step();
    const sound::VirtualSource* first = system.getMoveSource(id);
    stopped(id);
    // The first of these ten is the stopping update, so 9 of the 30 delay updates have passed. The
    // restart below makes it 10, step(19) makes it 29 with the old sound still alive, and the
    // single step after that is the 30th.
    step(10);
    started(id);
    step();
    const sound::VirtualSource* second = system.getMoveSource(id);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(system.getStopDelayCount(), 1u);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(sounds.getRealSourcesInUse(), 2);
    // The old one ends on its own time; the new one goes on.
    step(19);
    EXPECT_EQ(system.getStopDelayCount(), 1u);
    step();
    EXPECT_EQ(system.getStopDelayCount(), 0u);
    // The end of the old delay must release the old source and not the one the unit holds now.
    EXPECT_EQ(system.getMoveSource(id), second);
    EXPECT_EQ(sounds.getRealSourcesInUse(), 1);
}

// The pitch and gain expected with vm depend on the horizontal speed only and are set from the
// second step on. Without vm both stay at 1.
TEST_F(SoundSystemTest, PitchAndGainFollowTheSpeedWithVm)
{
    constexpr float kMax = 2.5f;
    struct Case {
        const char* what;
        bool vm;
        engine::Vec3 velocity;
        float pitch;
        float gain;
    };
    // With f as speed over top speed, held at 0.5625 or more, the moving rows fit gain = f / 3 and
    // pitch = 2/3 + 4f / 9. At f = 0.75 that is 0.25 and 1.0; at f = 1 it is 0.3333 and 1.1111.
    // The 0.001 row has f = 0.0004 and is raised to 0.5625. Below 0.001 the unit counts as
    // standing and gets the values of f = 0.75.
    const std::vector<Case> cases = {
        { "standing, turning with mt", true, { 0, 0, 0 }, 1.0f, 0.25f },
        { "just below 0.001", true, { 0.0009f, 0, 0 }, 1.0f, 0.25f },
        { "climbing only", true, { 0, 0, 2.0f }, 1.0f, 0.25f },
        { "at 0.001", true, { 0.001f, 0, 0 }, 0.9166667f, 0.1875f },
        { "at 0.5625 of the top speed", true, { 0.5625f * kMax, 0, 0 }, 0.9166667f, 0.1875f },
        { "at 0.75, diagonally", true, { 0.6f * 0.75f * kMax, 0.8f * 0.75f * kMax, 0 }, 1.0f, 0.25f },
        { "at the top speed", true, { 0, -kMax, 0 }, 1.1111112f, 0.33333334f },
        { "without vm", false, { kMax, 0, 0 }, 1.0f, 1.0f },
    };
    uint32_t id = 0x300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        components::SoundComponent& sound = mover(++id, kMax);
        sound.vm = c.vm;
        sound.mt = true;
        move(id).velocity = c.velocity;
        started(id);
        step();
        const sound::VirtualSource* source = system.getMoveSource(id);
        ASSERT_NE(source, nullptr);
        // The first step plays at the plain pitch and full gain, not the definition's.
        EXPECT_EQ(source->getPitch(), 1.0f);
        EXPECT_EQ(source->getGain(), 1.0f);
        // The definition's gain must differ from 1, or the check above could not tell full gain
        // from the defined one.
        EXPECT_LT(sounds.getDefinitions().at("tank-engine").gain, 1.0f);
        // Nothing is queued for this step: a sounding unit gets its pitch and gain again without a
        // new report.
        step();
        EXPECT_FLOAT_EQ(source->getPitch(), c.pitch);
        EXPECT_FLOAT_EQ(source->getGain(), c.gain);
        // These units have no stop delay, so the next step ends the sound before the following
        // case.
        stopped(id);
        step();
    }
}

// The rotating child sounds only while its controller is among the active entities. The controller
// is its parent, or the child itself when it has none.
TEST_F(SoundSystemTest, ARotatingChildSoundsWhileItsControllerActsAndStopsWithTheRotation)
{
    constexpr uint32_t kTank = 0x400;
    struct Case {
        const char* what;
        uint32_t parent;
        std::vector<InternedString> lturn;
        bool active;
        bool sounds;
    };
    const std::vector<Case> cases = {
        { "its parent acts", kTank, names({ "turret-traverse" }), true, true },
        { "its parent is idle", kTank, names({ "turret-traverse" }), false, false },
        { "no parent, acting itself", 0, names({ "turret-traverse" }), true, true },
        { "no lturn list", kTank, {}, true, false },
        { "undefined names", kTank, names({ "nosuch" }), true, false },
    };
    // The parent has no sound lists, so every source counted below belongs to a child.
    sounder(kTank);
    uint32_t id = 0x410;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        sounder(id).lturnSounds = c.lturn;
        if (c.parent)
            add<components::ParentLinkComponent>(id).parent = c.parent;
        // The set is shared by the cases, so an entity made active earlier would let the idle case
        // sound.
        counter->activeEntities.clear();
        if (c.active)
            counter->activeEntities.insert(c.parent ? c.parent : id);
        for (int n = 0; n < 3; ++n) {
            // Rotation must be reported before each step to keep the sound; the step after this
            // loop has no report and ends it.
            childTurned(id);
            step();
            const sound::VirtualSource* source = system.getTurnSource(id);
            ASSERT_EQ(source != nullptr, c.sounds) << n;
            if (source) {
                EXPECT_TRUE(source->isPlaying());
                EXPECT_EQ(source->getBuffer(), buffer("turret-traverse"));
            }
        }
        // The step the rotation ends, the sound ends.
        step();
        EXPECT_EQ(system.getTurnSource(id), nullptr);
        EXPECT_EQ(sounds.getRealSourcesInUse(), 0);
    }
}

// A destroyed unit plays its destruction sound. A survivor plays the weapon's impact sound if the
// weapon has one for this hit type and armour, and otherwise its own hit sound. One source per
// unit serves both, so the sound heard last is the one bound.
TEST_F(SoundSystemTest, AHitPlaysTheUnitsOwnSoundOrTheWeaponsImpactSound)
{
    enum class Defence { Soft, Tank, Space };
    struct Case {
        const char* what;
        int32_t hitPoints;
        Defence defence;
        const char* weapon;
        int type;
        bool emptyOwnLists;
        const char* heard;
    };
    // Examples of the choice: the tank gun with type 0 on an armoured survivor gives the armour
    // impact, and with type 1 it falls back to the unit's own sound. The bayonet with type 2 has
    // an impact for soft targets only, so an armoured one plays its own sound too. With empty own
    // lists only a survivor's impact is left, and a destroyed unit stays silent.
    const std::vector<Case> cases = {
        { "armoured survivor, ranged", 1, Defence::Tank, "tank-gun", 0, false, "shell-hit-armour" },
        { "soft survivor, ranged", 3, Defence::Soft, "tank-gun", 0, false, "shell-explosion" },
        { "armoured in space, ranged", 1, Defence::Space, "rifle", 0, false, "ricochet" },
        { "destroyed", 0, Defence::Tank, "tank-gun", 0, false, "tank-explosion" },
        { "destroyed, below 0", -2, Defence::Soft, "tank-gun", 0, false, "tank-explosion" },
        { "another hit type", 1, Defence::Tank, "tank-gun", 1, false, "tank-hit" },
        { "close combat, soft", 1, Defence::Soft, "bayonet", 2, false, "melee-hit" },
        { "close combat, no armoured impact", 1, Defence::Tank, "bayonet", 2, false, "tank-hit" },
        { "a ranged weapon as close combat", 1, Defence::Soft, "tank-gun", 2, false, "tank-hit" },
        { "no own sounds, impact only", 1, Defence::Soft, "rifle", 0, true, "bullet-hit" },
        { "no own sounds, destroyed", 0, Defence::Soft, "rifle", 0, true, nullptr },
    };
    uint32_t id = 0x500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hit points are set before the event: the system reads what is left after the damage
        // and does not apply any itself.
        components::SoundComponent& sound = target(++id, c.hitPoints);
        if (c.emptyOwnLists)
            sound.tHitSounds = sound.destructionSounds = {};
        if (c.defence == Defence::Tank)
            add<components::TankDefenceComponent>(id).armoured = true;
        if (c.defence == Defence::Space)
            add<components::SpaceDefenceComponent>(id).armoured = true;
        hit(id, c.weapon, c.type);
        // Read without a step, because the event is handled while it is being raised.
        const sound::VirtualSource* source = system.getHitSource(id);
        ASSERT_EQ(source != nullptr, c.heard != nullptr);
        if (c.heard) {
            EXPECT_EQ(source->getBuffer(), buffer(c.heard));
            EXPECT_TRUE(source->isPlaying());
            EXPECT_EQ(sounds.getRealSourcesInUse(), 1) << "one source, the impact cut the unit's own sound";
        }
        // Recycled at the first step after it ended.
        playOut();
        step();
        EXPECT_EQ(system.getHitSource(id), nullptr);
        EXPECT_EQ(sounds.getRealSourcesInUse(), 0);
    }

    // A soft tank hull (TankDefence without "a") is soft even with an armoured SpaceDefence.
    target(++id, 1);
    add<components::TankDefenceComponent>(id).armoured = false;
    add<components::SpaceDefenceComponent>(id).armoured = true;
    hit(id, "tank-gun", 0);
    // Fatal, since the next check dereferences the source.
    ASSERT_NE(system.getHitSource(id), nullptr);
    EXPECT_EQ(system.getHitSource(id)->getBuffer(), buffer("shell-explosion"));

    // Entities that are no target are not heard.
    sounder(++id);
    hit(id, "tank-gun", 0);
    unit(++id);
    place(id, 0);
    add<components::HitPointsComponent>(id).current = 1;
    hit(id, "tank-gun", 0);
    hit(0x7777, "tank-gun", 0);
    EXPECT_EQ(system.getHitSource(id - 1), nullptr);
    EXPECT_EQ(system.getHitSource(id), nullptr);
    EXPECT_EQ(system.getHitSource(0x7777), nullptr);
}

// Each shot takes a source of its own, unlike a hit, which uses one per unit. Fire sounds ranged
// weapons and PreFire sounds close-combat weapons, so a weapon isn't heard at both events.
TEST_F(SoundSystemTest, ShotsOverlapOneSourceEachAndOnlyTheRightKindOfWeaponSounds)
{
    constexpr uint32_t kGunner = 0x600;
    sounder(kGunner);
    for (int n = 1; n <= 3; ++n) {
        fire(kGunner, "tank-gun");
        // No step lies between the shots, so none of the earlier sources can have been recycled
        // yet.
        EXPECT_EQ(system.getFireSourceCount(kGunner), static_cast<size_t>(n));
    }
    EXPECT_EQ(sounds.getRealSourcesInUse(), 3) << "every shot still heard";
    // Played out: the sources go back at the next step, and the next shot takes one anew.
    playOut();
    step();
    EXPECT_EQ(system.getFireSourceCount(kGunner), 0u);
    EXPECT_EQ(sounds.getRealSourcesInUse(), 0);

    struct Case {
        const char* what;
        bool preFire;
        const char* weapon;
        bool positioned;
        size_t sources;
    };
    // The two mismatched rows use weapons that do sound at the other event. Their silence
    // therefore comes from the kind of event and not from a missing sound.
    const std::vector<Case> cases = {
        { "a rifle's shot", false, "rifle", true, 1 },
        { "a close-combat weapon's first blow", true, "bayonet", true, 1 },
        { "PreFire of a ranged weapon", true, "tank-gun", true, 0 },
        { "Fire of a close-combat weapon", false, "bayonet", true, 0 },
        { "an unknown weapon", false, "nosuch", true, 0 },
        { "no position", false, "rifle", false, 0 },
    };
    uint32_t id = 0x610;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        if (c.positioned)
            sounder(id);
        else
            unit(id);
        c.preFire ? preFire(id, c.weapon) : fire(id, c.weapon);
        EXPECT_EQ(system.getFireSourceCount(id), c.sources);
        EXPECT_EQ(sounds.getRealSourcesInUse(), static_cast<int>(c.sources));
        // Ends and recycles this case's shot, so that the next count of real sources starts from
        // 0.
        playOut();
        step();
    }
}

// Removal ends movement and turret sounds inside destroyEntity(), before any step, and skips the
// stop delay. The hit source is left to finish, since a destroyed unit is removed while its
// explosion still plays.
TEST_F(SoundSystemTest, RemovalSilencesMovementAtOnceWhileTheHitPlaysOn)
{
    constexpr uint32_t kTank = 0x700;
    constexpr uint32_t kTurret = 0x701;
    components::SoundComponent& sound = target(kTank, 0);
    sound.moveSounds = names({ "tank-engine" });
    // With this delay an ordinary stop would let the engine play on, so the check for 0 delays
    // below proves that removal takes another path.
    sound.moveSoundEndDelay = 500.0f;
    entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), kTank);
    sounder(kTurret).lturnSounds = names({ "turret-traverse" });
    // The turret has no parent link here, so its own id must be active for it to sound.
    counter->activeEntities.insert(kTurret);
    started(kTank);
    childTurned(kTurret);
    step();
    ASSERT_NE(system.getMoveSource(kTank), nullptr);
    ASSERT_NE(system.getTurnSource(kTurret), nullptr);
    hit(kTank, "tank-gun", 0);
    ASSERT_NE(system.getHitSource(kTank), nullptr);
    // The engine, the turret and the explosion; the hit points are 0, so the hit plays the
    // destruction sound.
    EXPECT_EQ(sounds.getRealSourcesInUse(), 3);

    entities.destroyEntity(kTurret, state::RemovalReason::RuleRemoved);
    entities.destroyEntity(kTank, state::RemovalReason::RuleRemoved);
    EXPECT_EQ(system.getMoveSource(kTank), nullptr);
    EXPECT_EQ(system.getTurnSource(kTurret), nullptr);
    EXPECT_FALSE(system.isMoving(kTank));
    EXPECT_EQ(system.getStopDelayCount(), 0u) << "a removed unit's engine does not run on";
    const sound::VirtualSource* explosion = system.getHitSource(kTank);
    ASSERT_NE(explosion, nullptr);
    EXPECT_TRUE(explosion->isPlaying());
    EXPECT_EQ(sounds.getRealSourcesInUse(), 1);
    // One more update must not recycle the explosion just because its entity is gone.
    step();
    EXPECT_EQ(system.getHitSource(kTank), explosion) << "plays to its end";
    playOut();
    step();
    EXPECT_EQ(system.getHitSource(kTank), nullptr);
}

// Clearing ends the sounds tied to a unit's current movement or rotation. Stop delays and shots
// need no entity any more and run out by themselves.
TEST_F(SoundSystemTest, ClearingTheEntitiesEndsMovementAndTurningButLetsTheRestRunOut)
{
    constexpr uint32_t kTank = 0x800;
    constexpr uint32_t kTurret = 0x801;
    constexpr uint32_t kStopped = 0x802;
    mover(kTank);
    mover(kStopped).moveSoundEndDelay = 500.0f;
    sounder(kTurret).lturnSounds = names({ "turret-traverse" });
    counter->activeEntities.insert(kTurret);
    started(kTank);
    started(kStopped);
    childTurned(kTurret);
    step();
    stopped(kStopped);
    // Reported again for the second step, or the turret's sound would have ended before the
    // clearing.
    childTurned(kTurret);
    step();
    fire(kTank, "tank-gun");
    ASSERT_EQ(system.getStopDelayCount(), 1u);
    // The driving tank's engine, the stopped unit's engine in its delay, the turret, and the shot.
    ASSERT_EQ(sounds.getRealSourcesInUse(), 4);

    system.entitiesCleared();
    EXPECT_EQ(system.getMoveSource(kTank), nullptr);
    EXPECT_EQ(system.getTurnSource(kTurret), nullptr);
    EXPECT_FALSE(system.isMoving(kTank));
    EXPECT_EQ(system.getStopDelayCount(), 1u);
    EXPECT_EQ(system.getFireSourceCount(kTank), 1u);
    // The stopped unit's engine and the shot remain.
    EXPECT_EQ(sounds.getRealSourcesInUse(), 2);
    // None of the 30 delay updates had passed before, as the only step since the stop was the
    // stopping one.
    step(30);
    EXPECT_EQ(system.getStopDelayCount(), 0u);
}

// Here the move system fills the queues itself. A tank is sent one unit east and must sound in
// each step in which it has speed, then fall silent in the step it comes to rest.
TEST_F(SoundSystemTest, TheMoveSystemsQueuesDriveTheEngineFromDepartureToArrival)
{
    constexpr uint32_t kTank = 0x900;
    mover(kTank, 1.0f).vm = true;
    auto& mobility = add<components::MobilityComponent>(kTank);
    // Gives the unit the land movement ability, together with the kind that ability reports.
    mobility.setMovementAbility(&graph.landMovement, graph.landMovement.getKind());
    move(kTank).maxAcceleration = 4.0f;
    // Facing east, toward its arrival point.
    add<components::FacingComponent>(kTank).x = 1.0f;
    const auto* position = entities.get<components::PositionComponent>(kTank);
    const float arrival = position->x + 1.0f;
    int sounding = 0;
    int steps = 0;
    // Each round queues one move request, updates the move system and then the sound system. This
    // order lets a start or stop be heard in the step in which it happens.
    do {
        behaviours::MoveRequest request;
        request.entity = kTank;
        request.speedLimit = 5.0f;
        request.stop = 1;
        request.stopX = arrival;
        request.stopY = position->y;
        ASSERT_TRUE(graph.behaviourTreeSystem.getMoveQueue().push(request));
        graph.moveSystem.update(false, kStepSoundSystem);
        step();
        const sound::VirtualSource* source = system.getMoveSource(kTank);
        // Judged by the speed after the update, so the arriving step isn't counted as sounding.
        if (move(kTank).velocity.length() > 0.0f) {
            ASSERT_NE(source, nullptr) << steps;
            ++sounding;
            EXPECT_TRUE(source->isPlaying());
        }
    } while (move(kTank).velocity.length() > 0.0f && ++steps < 100);
    // Catches a tank that never set off: the loop would end after one round with a count of 0, and
    // the silence checks below would pass on their own.
    EXPECT_GT(sounding, 1);
    // Also fails if the limit of 100 steps ended the loop, since a tank still moving would hold
    // its source.
    EXPECT_EQ(system.getMoveSource(kTank), nullptr) << "stopped on arrival";
    EXPECT_EQ(sounds.getRealSourcesInUse(), 0);
}

// Sounds are picked at random from a list with the presentation source. Drawing from the rules'
// die instead would let sound change the outcome of the game.
TEST_F(SoundSystemTest, PicksComeFromThePresentationSourceAndNeverFromTheDie)
{
    constexpr uint32_t kTarget = 0xA00;
    target(kTarget, 1).tHitSounds = names({ "tank-hit", "tank-explosion" });
    const uint32_t die = graph.die.getState();
    // Hits of a type without impact sounds: each plays one of the unit's two hit sounds.
    auto picks = [this](uint64_t seed) {
        // Reseeding at the start makes each call of picks() independent of how many numbers were
        // drawn before it.
        t2d::utils::presentationRandom().setSeed(seed);
        std::vector<uint32_t> buffers;
        for (int n = 0; n < 16; ++n) {
            // Type 1 has no impact sound to replace the unit's own, so the buffer read below is
            // the picked one. No step is needed between hits.
            hit(kTarget, "tank-gun", 1);
            const sound::VirtualSource* source = system.getHitSource(kTarget);
            buffers.push_back(source ? source->getBuffer() : 0);
        }
        return buffers;
    };
    const std::vector<uint32_t> first = picks(7);
    EXPECT_EQ(picks(7), first) << "the same seed, the same sounds";
    // Both names must turn up among the 16 picks, or a pick that always took the same entry would
    // pass the comparison above.
    for (const char* name : { "tank-hit", "tank-explosion" })
        EXPECT_NE(std::count(first.begin(), first.end(), buffer(name)), 0) << name;
    // The die's state is unchanged after 32 hits.
    EXPECT_EQ(graph.die.getState(), die);
}
