// The emitter system on the sample's crossroads: moving effects only where the local
// side sees a moving unit, destruction and hit emitters, close-combat activations by
// the target's armour, missing effects, projectile impacts, muzzle flashes that keep
// or follow their angle, miss points, and what unloading hides at once.
#include "drawing/EmitterSystem.h"
#include "art/AnimationPlayer.h"
#include "art/EffectsFixture.h"
#include "art/MapPoint.h"
#include "art/MuzzleFlashPlayer.h"
#include "art/SpriteEmitter.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/EmittersComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "core/PlayerManager.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "state/SpawnType.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"
#include "systems/SystemManager.h"
#include "t2d/utils/PresentationRandom.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using components::EmitterActivation;
using scripting::EventId;

namespace
{

// One update lasts 1/6. The lifetime test depends on it: 50 units of step time divided by 1/6 give
// the 300 steps it expects, so a change here changes that number as well.
constexpr float kStepEmitterSystem = 1.0f / 6.0f;
// A quarter turn in radians. In the muzzle flash cases facing +y counts as 0, +x as -kHalfPi and
// -x as +kHalfPi.
constexpr float kHalfPi = 1.5707964f;
const std::string kCrossroadsEmitterSystem = "data/scenarios/crossroads/state.json";
// A hex of the crossroads away from the sample's units.
const engine::Vec2 kOpenGround(4.0f, 3.0f);

// The file name is interned because names and pool counts are compared later through internString
// of the same text. With no offset given, the effect sits at the entity's own point.
components::Emitter entry(const char* file, EmitterActivation activation, engine::Vec3 offset = {})
{
    components::Emitter e;
    e.file = t2d::utils::internString(file);
    e.activation = activation;
    e.offset = offset;
    return e;
}

// Puts an emitter system into the fixture's sample game and offers small builders for entities. A
// test adds entities and components, then raises an event or calls step, and reads the result from
// slot, the one-shot names or the playing animations. The system member is built after the fixture
// members it is given, and is destroyed before them.
struct EmitterScene : effectstest::EffectsFixture {
    EmitterScene()
    {
        // Loading comes first, because the steps below need the world, its hex count and the side
        // entity 0.
        EXPECT_TRUE(sample.headless.loadFile(
            testsupport::binaryDir().string() + "/" + kCrossroadsEmitterSystem, kCrossroadsEmitterSystem, true));
        sample.systems.addSystem(system, systems::SystemSlot::Emitter);
        sample.systems.scenarioLoaded(*sample.graph.getWorld(), nullptr);
        sample.graph.playerManager.setLocalPlayerId(0);
        // The local side sees the whole map.
        auto* side = sample.entities.get<components::SideComponent>(0);
        // One flag per hex, found by the hex's own index, so a test can hide a single hex by
        // clearing its flag.
        side->visibility.assign(static_cast<size_t>(sample.graph.getWorld()->getHexCount()), true);
    }
    // The destructor's body runs before the members are destroyed, so the manager lets go of the
    // system while it still exists.
    ~EmitterScene() { sample.systems.removeSystem(system); }

    // Creates the entity before its components, since those are attached by id. An empty list adds
    // no EmittersComponent at all, which suits targets and carriers. Move, hit point and defence
    // components are left to the setters below. The id comes back so that a call can create and
    // name the entity in one line.
    uint32_t add(uint32_t id, engine::Vec2 at, std::vector<components::Emitter> emitters,
        engine::Vec2 facing = { 0.0f, 1.0f })
    {
        EXPECT_TRUE(sample.entities.createEntity(id, state::SpawnType::ScriptSpawn));
        sample.entities.addComponent(std::make_unique<components::PositionComponent>(at.x, at.y, 0.0f), id);
        auto turned = std::make_unique<components::FacingComponent>();
        turned->x = facing.x;
        turned->y = facing.y;
        sample.entities.addComponent(std::move(turned), id);
        if (!emitters.empty()) {
            auto component = std::make_unique<components::EmittersComponent>();
            component->emitters = std::move(emitters);
            sample.entities.addComponent(std::move(component), id);
        }
        return id;
    }
    // Sets the points that are left once the hit has been dealt, so call it before hit: 0 stands
    // for a unit the hit destroyed, 1 or 2 for a survivor.
    void setHitPoints(uint32_t id, int32_t current)
    {
        auto points = std::make_unique<components::HitPointsComponent>();
        points->current = current;
        points->full = 4;
        sample.entities.addComponent(std::move(points), id);
    }
    // Can be called again and again: the move component is added at the first call, later calls
    // overwrite its velocity in place. Passing {} makes the unit stand still. The position is not
    // touched.
    void setVelocity(uint32_t id, engine::Vec3 velocity)
    {
        if (!sample.entities.get<components::MoveComponent>(id))
            sample.entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
        sample.entities.get<components::MoveComponent>(id)->velocity = velocity;
    }
    void setTankDefence(uint32_t id, bool armoured)
    {
        auto defence = std::make_unique<components::TankDefenceComponent>();
        defence->armoured = armoured;
        sample.entities.addComponent(std::move(defence), id);
    }
    // A link has two halves that must agree: an entry in the parent's list and the child's
    // reference back to its parent. The permanent flag is kept in the parent's half only.
    void link(uint32_t parent, uint32_t child, bool permanent)
    {
        auto* links = sample.entities.get<components::ChildLinksComponent>(parent);
        if (!links) {
            sample.entities.addComponent(std::make_unique<components::ChildLinksComponent>(), parent);
            // The new component was moved into the entity manager and links is still null, so the
            // pointer has to be fetched again.
            links = sample.entities.get<components::ChildLinksComponent>(parent);
        }
        components::ChildLink l;
        l.entity = child;
        l.permanent = permanent;
        links->links.push_back(l);
        auto up = std::make_unique<components::ParentLinkComponent>();
        up->parent = parent;
        sample.entities.addComponent(std::move(up), child);
    }
    // The cases use type 0 for fire, 1 for a blow back and 2 for a blow in close combat. The last
    // two arguments are fixed to a primary hit with a change of -1 hit point. Some tests pass
    // attacker 99 without adding such an entity.
    void hit(uint32_t attacker, uint32_t target, const std::string& weapon, int type, engine::Vec3 at = {})
    {
        sample.events.raise(scripting::EventArgsHit(
            EventId::Hit, attacker, target, weapon, type, 0, 0, at.x, at.y, at.z, 1, -1));
    }
    // Updates this system directly and not through the manager, so a unit's position stays put
    // between steps unless the test moves it.
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            system.update(false, kStepEmitterSystem);
    }
    // Null has three causes: the entity has no slots, the index lies beyond them, or the slot
    // exists but no emitter runs in it. Slots follow the order of the entries given to add.
    art::AbstractEmitter* slot(uint32_t id, size_t i) const
    {
        const auto* slots = system.getEntityEmitters(id);
        return slots && i < slots->size() ? (*slots)[i] : nullptr;
    }

    drawing::EmitterSystem system { sample.mod, sample.entities, *unitLayer, particles, sample.events,
        sample.weapons, sample.graph.playerManager, sample.animations, frames };
};

} // namespace

// One step decides whether slot 0 holds an emitter. The rows that show one go on to check that it
// is handed back when the motion ends.
TEST(EmitterSystem, MovingEffectsOnlyWhileMovingWhereTheLocalSideSees)
{
    struct Case {
        const char* what;
        engine::Vec3 velocity;
        bool viaParent;
        bool hexSeen;
        uint32_t localPlayer;
        bool shown;
    };
    for (const Case& c : {
             // The two slow rows fix the threshold: a speed of 0.0001 still counts as standing,
             // 0.00011 as moving. The latter lies wholly in z, so height counts towards the speed
             // too. The last row shows the effect although its hex is marked unseen, because
             // without a local side there is no visibility to ask.
             Case { "moving", { 0.5f, 0.0f, 0.0f }, false, true, 0, true },
             Case { "creeping", { 0.0001f, 0.0f, 0.0f }, false, true, 0, false },
             Case { "just faster", { 0.0f, 0.0f, 0.00011f }, false, true, 0, true },
             Case { "standing", { 0.0f, 0.0f, 0.0f }, false, true, 0, false },
             Case { "carried", { 0.5f, 0.0f, 0.0f }, true, true, 0, true },
             Case { "unseen hex", { 0.5f, 0.0f, 0.0f }, false, false, 0, false },
             Case { "no local side", { 0.5f, 0.0f, 0.0f }, false, false, 77, true },
         }) {
        EmitterScene s;
        s.sample.graph.playerManager.setLocalPlayerId(c.localPlayer);
        const uint32_t unit = s.add(200, kOpenGround,
            { entry("exhaust-smoke.json", EmitterActivation::Moving),
                entry("dust.json", EmitterActivation::Hit) });
        // The unit itself gets no move component here. Its exhaust can only come from the velocity
        // of the parent, found over the link.
        if (c.viaParent) {
            s.add(201, kOpenGround, {});
            s.link(201, unit, true);
            s.setVelocity(201, c.velocity);
        } else {
            s.setVelocity(unit, c.velocity);
        }
        if (!c.hexSeen) {
            // Clears the flag of the unit's own hex and leaves the others set, so the row would
            // fail if some other hex were consulted.
            const staticmodel::Hex* hex = s.sample.graph.getWorld()->getHexAt(kOpenGround);
            ASSERT_NE(hex, nullptr);
            s.sample.entities.get<components::SideComponent>(0)
                ->visibility[static_cast<size_t>(hex->getIndex())]
                = false;
        }
        s.step();
        art::AbstractEmitter* shown = s.slot(unit, 0);
        EXPECT_EQ(shown != nullptr, c.shown) << c.what;
        EXPECT_EQ(s.slot(unit, 1), nullptr) << c.what << ": a hit entry never runs by itself";
        // Rows that show nothing have no emitter to give back, so the rest does not apply to them.
        if (!shown)
            continue;
        EXPECT_EQ(shown->getName(), t2d::utils::internString("exhaust-smoke.json"));
        // It stops with the unit: given back, it runs down and goes to the free pool.
        s.setVelocity(c.viaParent ? 201 : unit, {});
        // The first step at zero velocity empties the slot and counts the emitter as stopping. The
        // second finds it run down and moves it to the free ones of its file name.
        s.step();
        EXPECT_EQ(s.slot(unit, 0), nullptr) << c.what;
        EXPECT_EQ(s.particles.getStoppingCount(), 1u) << c.what;
        s.step();
        EXPECT_EQ(s.particles.getFreeCount(t2d::utils::internString("exhaust-smoke.json")), 1u) << c.what;
    }
}

TEST(EmitterSystem, AMovingTrailFollowsTheOffsetBehindTheUnit)
{
    EmitterScene s;
    // Facing +x: the rear offset (0, -0.3) lies 0.3 behind, at -x.
    const uint32_t unit = s.add(200, kOpenGround,
        { entry("exhaust-smoke.json", EmitterActivation::Moving, { 0.0f, -0.3f, 0.0f }) }, { 1.0f, 0.0f });
    // The velocity merely switches the moving effect on. Since step changes no positions, the loop
    // below carries the unit along by hand.
    s.setVelocity(unit, { 1.0f, 0.0f, 0.0f });
    auto* position = s.sample.entities.get<components::PositionComponent>(unit);
    for (int i = 0; i < 6; ++i) {
        // The steps run with the unit at x = 4.0, 4.1 and so on up to 4.5, and the last addition
        // leaves it at 4.6. The trail is therefore emitted from about 3.7 to 4.2.
        s.step();
        position->x += 0.1f;
    }
    const auto& live = s.sprites.getLiveParticles(t2d::utils::internString("exhaust-smoke.json"));
    ASSERT_GE(live.size(), 5u);
    const engine::Vec2 spacing = s.sample.mod.getHexSpacing();
    for (const auto& particle : live) {
        // Dividing by the hex spacing turns the sprite's x back into hexes. The bounds are 4.6 -
        // 0.3 + 0.05 = 4.35 and 4.0 - 0.3 - 0.05 = 3.65. An emitter sitting on the unit itself
        // would leave its late particles, at up to 4.5, outside them.
        const float x = particle.sprite->getPosition().x / spacing.x;
        EXPECT_LT(x, position->x - 0.3f + 0.05f) << "behind the unit";
        EXPECT_GT(x, kOpenGround.x - 0.3f - 0.05f);
    }
}

// The tank carries a destruction entry and a hit entry and has two children, 211 linked
// permanently and 212 loosely. A destroying hit fires the destruction entries of the tank first
// and then of the permanent child. The loose child's effect and the tank's own hit entry are
// expected in no row.
TEST(EmitterSystem, ADestroyingHitFiresTheDestructionEntriesAndNoHitAnimation)
{
    struct Case {
        const char* what;
        int32_t hitPoints;
        int type;
        std::vector<std::string> oneShots;
        size_t animations;
    };
    for (const Case& c : {
             // The first number is the points left, the second the hit type. With 0 points left,
             // types 0 and 2 give the same result. Among the survivors, fire plays one frame
             // animation and a blow back plays none.
             Case { "destroyed by fire", 0, 0, { "effects/burning.plist", "child-burning.json" }, 0 },
             Case { "destroyed in close combat", 0, 2, { "effects/burning.plist", "child-burning.json" }, 0 },
             Case { "survives fire", 1, 0, {}, 1 },
             Case { "survives the blow back", 1, 1, {}, 0 },
         }) {
        EmitterScene s;
        const uint32_t tank = s.add(210, kOpenGround,
            { entry("effects/burning.plist", EmitterActivation::Destruction),
                entry("hit.json", EmitterActivation::Hit) });
        s.setHitPoints(tank, c.hitPoints);
        s.setTankDefence(tank, true);
        s.add(211, kOpenGround, { entry("child-burning.json", EmitterActivation::Destruction) });
        s.add(212, kOpenGround, { entry("loose-burning.json", EmitterActivation::Destruction) });
        s.link(tank, 211, true);
        s.link(tank, 212, false);
        s.hit(99, tank, "tank-gun", c.type, { kOpenGround.x, kOpenGround.y, 0.0f });
        EXPECT_EQ(s.system.getOneShotNames(), c.oneShots) << c.what;
        EXPECT_EQ(s.system.getPlayingAnimations().size(), c.animations) << c.what;
    }
}

TEST(EmitterSystem, OneShotEmittersStopAfterFiftyUnitsOfStepTime)
{
    EmitterScene s;
    const uint32_t tank
        = s.add(210, kOpenGround, { entry("effects/burning.plist", EmitterActivation::Destruction) });
    s.setHitPoints(tank, 0);
    s.hit(99, tank, "tank-gun", 0);
    ASSERT_EQ(s.system.getOneShotCount(), 1u);
    int steps = 0;
    // The cap of 1000 keeps a one-shot that never ends from hanging the test; the check of the
    // count then fails instead.
    while (s.system.getOneShotCount() == 1 && steps < 1000) {
        s.step();
        ++steps;
    }
    EXPECT_EQ(steps, 300) << "the first step past 50 units of step time";
    // Whether the emitter is still running down or already free depends on its last particles.
    // Both places are added up, and the sum of 1 shows that it was given back exactly once.
    EXPECT_EQ(s.particles.getStoppingCount()
            + s.particles.getFreeCount(t2d::utils::internString("effects/burning.plist")),
        1u);
}

// The entries belong to the attacker, but the target decides which of them fire. The Hit entry
// fires in every row, the soft and armoured ones by the target's tank or space defence, and a
// target with neither defence gets both. The names are listed in the order of the attacker's
// entries.
TEST(EmitterSystem, CloseCombatBlowsFireTheAttackersEntriesByTheTargetsArmour)
{
    enum class Defence { TankArmoured, TankSoft, SpaceArmoured, SpaceSoft, None };
    struct Case {
        Defence defence;
        std::vector<std::string> fired;
    };
    for (const Case& c : {
             Case { Defence::TankArmoured, { "any.json", "armoured.json" } },
             Case { Defence::TankSoft, { "any.json", "soft.json" } },
             Case { Defence::SpaceArmoured, { "any.json", "armoured.json" } },
             Case { Defence::SpaceSoft, { "any.json", "soft.json" } },
             Case { Defence::None, { "any.json", "soft.json", "armoured.json" } },
         }) {
        EmitterScene s;
        const uint32_t attacker = s.add(220, kOpenGround,
            { entry("any.json", EmitterActivation::Hit), entry("soft.json", EmitterActivation::HitSoft),
                entry("armoured.json", EmitterActivation::HitArmoured),
                entry("never.json", EmitterActivation::Destruction) });
        s.sample.entities.addComponent(std::make_unique<components::CloseWeaponComponent>(), attacker);
        const uint32_t target = s.add(221, kOpenGround + engine::Vec2(1.0f, 0.0f), {});
        // With 2 points left the target survives, so no destruction effects mix with the
        // attacker's hit entries.
        s.setHitPoints(target, 2);
        if (c.defence == Defence::TankArmoured || c.defence == Defence::TankSoft)
            s.setTankDefence(target, c.defence == Defence::TankArmoured);
        if (c.defence == Defence::SpaceArmoured || c.defence == Defence::SpaceSoft) {
            auto space = std::make_unique<components::SpaceDefenceComponent>();
            space->armoured = c.defence == Defence::SpaceArmoured;
            s.sample.entities.addComponent(std::move(space), target);
        }
        s.hit(attacker, target, "bayonet", 2);
        EXPECT_EQ(s.system.getOneShotNames(), c.fired) << static_cast<int>(c.defence);
        // A blow back in close combat fires nothing of the attacker.
        s.hit(attacker, target, "bayonet", 1);
        // No step has run since the first blow, so its one-shots are still listed. An unchanged
        // number means that the blow back added none.
        EXPECT_EQ(s.system.getOneShotNames().size(), c.fired.size());
    }
}

// The first of two destruction entries has no emitter behind it. In both rows the trigger ends
// there and the burning effect after it does not start, even where a frame animation took the
// first entry's place.
TEST(EmitterSystem, AMissingEffectEndsTheTrigger)
{
    struct Case {
        const char* first;
        bool warned;
        size_t animations;
    };
    for (const Case& c : {
             // Neither an emitter nor a frame animation.
             Case { "nothing-here", true, 0 },
             // No emitter (a 3-D name), but a frame animation of that name plays.
             Case { "hit-large/", false, 1 },
         }) {
        EmitterScene s;
        const uint32_t tank = s.add(210, kOpenGround,
            { entry(c.first, EmitterActivation::Destruction),
                entry("effects/burning.plist", EmitterActivation::Destruction) });
        s.setHitPoints(tank, 0);
        // Created just before the hit, so messages from loading the scene do not count.
        testsupport::LogCapture log;
        s.hit(99, tank, "tank-gun", 0);
        EXPECT_EQ(
            log.contains(std::string("EmitterSystem: Missing particle system and frame anim: '") + c.first),
            c.warned)
            << c.first;
        EXPECT_EQ(s.system.getOneShotCount(), 0u) << c.first << ": the later entry did not fire";
        // A destroying hit plays no hit animation of its own, so the one animation in the second
        // row comes from the entry's name.
        EXPECT_EQ(s.system.getPlayingAnimations().size(), c.animations) << c.first;
    }
}

// No hit event is raised here. The impact comes from removing the shell, whose projectile
// component names the target and whose entries are the ones to fire. A target without a tank
// defence fires nothing, unlike in close combat, where a target with no defence fires both kinds.
TEST(EmitterSystem, ProjectileImpactsByTheTargetsTankDefence)
{
    enum class Target { Armoured, Soft, NoTankDefence };
    struct Case {
        Target target;
        std::vector<std::string> fired;
    };
    for (const Case& c : {
             Case { Target::Armoured, { "spark.json" } },
             Case { Target::Soft, { "dirt.json" } },
             Case { Target::NoTankDefence, {} },
         }) {
        EmitterScene s;
        const uint32_t target = s.add(231, kOpenGround, {});
        if (c.target != Target::NoTankDefence)
            s.setTankDefence(target, c.target == Target::Armoured);
        else {
            // The armoured space defence gives this row its point: if the impact took it into
            // account, spark.json would fire.
            auto space = std::make_unique<components::SpaceDefenceComponent>();
            space->armoured = true;
            s.sample.entities.addComponent(std::move(space), target);
        }
        const uint32_t shell = s.add(230, kOpenGround,
            { entry("dirt.json", EmitterActivation::HitSoft),
                entry("spark.json", EmitterActivation::HitArmoured) });
        auto projectile = std::make_unique<components::ProjectileComponent>();
        projectile->target = target;
        s.sample.entities.addComponent(std::move(projectile), shell);
        // The removal is the trigger, so the entries and the projectile component must already be
        // on the shell when this is called.
        s.sample.entities.destroyEntity(shell, state::RemovalReason::RuleRemoved);
        EXPECT_EQ(s.system.getOneShotNames(), c.fired) << static_cast<int>(c.target);
    }
}

// A flash can be started by Fire or by StartMuzzleFlash. The last row repeats the first with the
// other event and expects the same angles.
TEST(EmitterSystem, MuzzleFlashesKeepOrFollowTheirAngle)
{
    struct Case {
        const char* what;
        bool swf;
        float sfo;
        bool startEvent;
        float before;
        float after;
    };
    // The target lies in +x; the unit faces +y, then turns to -x.
    for (const Case& c : {
             // With swf set, the flash points at the target, -kHalfPi, although the unit faces +y,
             // and it keeps that angle when the unit turns. Without swf it shows the unit's facing
             // plus sfo: 0 + 0.25 at first, then kHalfPi + 0.25 once the unit faces -x.
             Case { "fixed toward the target", true, 0.0f, false, -kHalfPi, -kHalfPi },
             Case { "turns with the unit", false, 0.0f, false, 0.0f, kHalfPi },
             Case { "turns with its angle offset", false, 0.25f, false, 0.25f, kHalfPi + 0.25f },
             Case { "fixed, started by the action", true, 0.0f, true, -kHalfPi, -kHalfPi },
         }) {
        EmitterScene s;
        const uint32_t gun = s.add(240, kOpenGround, {}, { 0.0f, 1.0f });
        const uint32_t target = s.add(241, kOpenGround + engine::Vec2(2.0f, 0.0f), {});
        auto weapons = std::make_unique<components::RangedWeaponComponent>();
        components::RangedWeaponLink link;
        link.weaponSpec = s.sample.weapons.getRangedWeaponSpec("tank-gun");
        // Both values sit on the link between unit and weapon and not on the spec, so the rows can
        // vary them for the same tank-gun.
        link.swf = c.swf;
        link.sfo = c.sfo;
        weapons->links.push_back(link);
        s.sample.entities.addComponent(std::move(weapons), gun);
        if (c.startEvent)
            s.sample.events.raise(
                scripting::EventArgsUUSIII(EventId::StartMuzzleFlash, gun, target, "tank-gun", 0, 1, 0));
        else
            s.sample.events.raise(scripting::EventArgsUUUS(EventId::Fire, gun, target, 0, "tank-gun"));
        // This is a copy of the list, so flashes[0] can still be read after the system's own list
        // has become empty. The player outlives its run because it is kept for reuse.
        const auto flashes = s.system.getMuzzleFlashes(gun);
        ASSERT_EQ(flashes.size(), 1u) << c.what;
        s.step();
        EXPECT_NEAR(flashes[0]->getShownAngle(), c.before, 1e-5f) << c.what;
        EXPECT_TRUE(flashes[0]->getSprite().isVisible());
        auto* facing = s.sample.entities.get<components::FacingComponent>(gun);
        facing->x = -1.0f;
        facing->y = 0.0f;
        s.step();
        EXPECT_NEAR(flashes[0]->getShownAngle(), c.after, 1e-5f) << c.what;
        // The three frames play out, then the player is free again.
        s.step(10);
        EXPECT_TRUE(s.system.getMuzzleFlashes(gun).empty()) << c.what;
        EXPECT_FALSE(flashes[0]->getSprite().isVisible()) << c.what;
    }
}

TEST(EmitterSystem, FlashesOfWeaponsWithoutAFlashShowNothing)
{
    EmitterScene s;
    const uint32_t gun = s.add(240, kOpenGround, {});
    // The gun does have a position, so the missing flash must come from the weapon's name.
    for (const char* weapon : { "mortar", "no-such-weapon" })
        s.sample.events.raise(scripting::EventArgsUUUS(EventId::Fire, gun, 241, 0, weapon));
    // Here it is the other way round: tank-gun does flash in the other tests, but entity 4000 was
    // not added.
    s.sample.events.raise(scripting::EventArgsUUUS(EventId::Fire, 4000, 241, 0, "tank-gun"));
    EXPECT_TRUE(s.system.getMuzzleFlashes(gun).empty());
    EXPECT_TRUE(s.system.getMuzzleFlashes(4000).empty()) << "no position";
}

TEST(EmitterSystem, UnloadingHidesARunningFlashAndItsPlayerIsReused)
{
    EmitterScene s;
    const uint32_t gun = s.add(240, kOpenGround, {});
    // With 2 points left the gun survives the hit below, so a hit animation plays beside the flash
    // and unloading has both kinds to end.
    s.setHitPoints(gun, 2);
    s.sample.events.raise(scripting::EventArgsUUUS(EventId::Fire, gun, 241, 0, "tank-gun"));
    s.hit(99, gun, "tank-gun", 0);
    ASSERT_EQ(s.system.getPlayingAnimations().size(), 1u);
    s.step();
    const auto flashes = s.system.getMuzzleFlashes(gun);
    ASSERT_EQ(flashes.size(), 1u);
    ASSERT_TRUE(flashes[0]->getSprite().isVisible());
    s.system.unloaded();
    // No step comes between, so the sprite has to be hidden within unloaded itself and not at the
    // next update.
    EXPECT_FALSE(flashes[0]->getSprite().isVisible());
    EXPECT_TRUE(s.system.getMuzzleFlashes(gun).empty());
    EXPECT_TRUE(s.system.getPlayingAnimations().empty());
    s.sample.events.raise(scripting::EventArgsUUUS(EventId::Fire, gun, 241, 0, "tank-gun"));
    const auto again = s.system.getMuzzleFlashes(gun);
    ASSERT_EQ(again.size(), 1u);
    // The same pointer shows that unloading returned the player for reuse. It must also become
    // visible again, so the hiding may not stick to it.
    EXPECT_EQ(again[0], flashes[0]);
    EXPECT_TRUE(again[0]->getSprite().isVisible());
}

// The direction of a miss is left open and its distance is checked: half a hex for a plain target,
// a whole hex when the ObstructionComponent counts an occupied neighbour. Twenty misses per row
// keep one lucky point from deciding the result.
TEST(EmitterSystem, MissAnimationsLandNearTheTarget)
{
    struct Case {
        bool wide;
        float radius;
    };
    for (const Case& c : { Case { false, 0.5f }, Case { true, 1.0f } }) {
        EmitterScene s;
        const uint32_t target = s.add(250, kOpenGround, {});
        if (c.wide) {
            auto obstruction = std::make_unique<components::ObstructionComponent>();
            obstruction->occupiedNeighbours = 1;
            s.sample.entities.addComponent(std::move(obstruction), target);
        }
        const engine::Vec2 spacing = s.sample.mod.getHexSpacing();
        const engine::Vec2 centre = art::mapPosition(s.sample.mod, { kOpenGround.x, kOpenGround.y, 0.0f });
        for (int i = 0; i < 20; ++i) {
            s.sample.events.raise(scripting::EventArgsUUUS(EventId::Miss, 99, target, 0, "tank-gun"));
            // A new animation is added at the end of the list. No step runs in this loop, so none
            // of them ends and the count afterwards is the full 20.
            const art::AnimationPlayer* player = s.system.getPlayingAnimations().back();
            const engine::Vec2 d = player->getSprite().getPosition() - centre;
            // Each axis is divided by its own spacing, which measures the distance in hexes even
            // if the two spacings differ. Half a spacing along x alone gives hypot(0.5, 0) = 0.5.
            const float distance = std::hypot(d.x / spacing.x, d.y / spacing.y);
            EXPECT_NEAR(distance, c.radius, 0.05f) << c.wide;
        }
        EXPECT_EQ(s.system.getPlayingAnimations().size(), 20u);
        s.sample.events.raise(scripting::EventArgsUUUS(EventId::Miss, 99, 4000, 0, "tank-gun"));
        EXPECT_EQ(s.system.getPlayingAnimations().size(), 20u) << "a target without a position";
    }
}

// Constant entries need no movement, so a single step fills the slots. The test then compares two
// ways out: a removed entity lets its emitters run down, while clearing the entities frees them at
// once.
TEST(EmitterSystem, RemovalAndClearingGiveTheEmittersBack)
{
    EmitterScene s;
    const uint32_t unit = s.add(200, kOpenGround,
        { entry("effects/burning.plist", EmitterActivation::Constant),
            entry("exhaust-smoke.json", EmitterActivation::Constant) });
    const uint32_t other
        = s.add(201, kOpenGround, { entry("effects/burning.plist", EmitterActivation::Constant) });
    s.step();
    // The pointer is still read after the unit is gone. That works because the emitter outlives
    // the entity among the stopping ones.
    art::AbstractEmitter* burning = s.slot(unit, 0);
    ASSERT_NE(burning, nullptr);
    ASSERT_NE(s.slot(unit, 1), nullptr);
    EXPECT_EQ(burning->getNode()->getParent(), s.unitLayer.get());
    EXPECT_EQ(burning->getNode()->getPosition(),
        art::mapPosition(s.sample.mod, { kOpenGround.x, kOpenGround.y, 0.0f }));

    s.sample.entities.destroyEntity(unit, state::RemovalReason::ScriptRemoved);
    EXPECT_EQ(s.system.getEntityEmitters(unit), nullptr);
    // Both emitters of the removed unit are stopping. The one of the other unit keeps running and
    // is not counted.
    EXPECT_EQ(s.particles.getStoppingCount(), 2u);
    EXPECT_EQ(burning->getNode()->getParent(), s.unitLayer.get()) << "its particles die out on the map";

    s.system.entitiesCleared();
    EXPECT_EQ(s.system.getEntityEmitters(other), nullptr);
    EXPECT_EQ(s.particles.getStoppingCount(), 0u);
    // One of the two was still stopping after the removal, the other was running on the second
    // unit until now. The smoke emitter is counted under its own name, and no node of the three
    // stays on the layer.
    EXPECT_EQ(s.particles.getFreeCount(t2d::utils::internString("effects/burning.plist")), 2u);
    EXPECT_EQ(s.unitLayer->getChildrenCount(), 0u);
}
