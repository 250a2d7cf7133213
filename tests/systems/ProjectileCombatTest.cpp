// Space and fire-team shots through the real systems: a fire request becomes a
// projectile in the ranged weapon system, the move system flies it, and on
// arrival the projectile system resolves it by the target's rules, from the
// die's state, exactly as the rules resolve it when called directly.
#include "behaviours/Requests.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/ModernCombat.h"
#include "gamerules/SpaceCombat.h"
#include "replay/GameLog.h"
#include "support/ModernMod.h"
#include "support/SpaceMod.h"
#include "systems/BehaviourTreeSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Checks fired shots in two ways. For a direct comparison, two identical scenarios start from the
// same die state: one calls the combat rules itself, the other queues a fire request and steps the
// systems until the projectile is gone, and then die, strengths, events and log records must
// agree. Other tests replay a shot from one seed to compare hashes, or look at what the game log
// says of it. The scenario structs build the units and the turn counter, fire() drives the
// systems, and Watcher collects the events in the order they are sent.
constexpr float kStepProjectileCombat = 1.0f / 6.0f;

// Hit and Miss events as (event, attacker, target).
struct Outcome {
    scripting::EventId event;
    uint32_t attacker;
    uint32_t target;
    // Compares all three fields, so a whole list of outcomes can be checked at once for order,
    // count and content.
    bool operator==(const Outcome&) const = default;
};

// Keeps Hit and Miss events in the order they arrive and drops the rest. Declare it after the
// scenario whose event manager it uses: locals are destroyed in reverse order, so the destructor
// still finds that manager alive.
class Watcher
{
public:
    explicit Watcher(scripting::EventManager& events)
        : events_(events)
    {
        // The callback holds this object's address, and the same address is the key for removing
        // it. That is why copying is deleted: a copy would have no listener of its own, yet its
        // destructor would remove this one.
        events_.addListener(
            [this](const scripting::EventData& event) {
                // The type has to be tested before the cast, because static_cast does not check
                // which event it was really given.
                if (event.type == scripting::EventId::Hit) {
                    const auto& hit = static_cast<const scripting::EventArgsHit&>(event);
                    told.push_back({ event.type, hit.entityThatCausedHit, hit.hitEntity });
                } else if (event.type == scripting::EventId::Miss) {
                    // A Miss has no named fields here: arg0 is read as the attacker and arg1 as
                    // the target, to match the order used for a Hit.
                    const auto& miss = static_cast<const scripting::EventArgsUUUS&>(event);
                    told.push_back({ event.type, miss.arg0, miss.arg1 });
                }
            },
            this);
    }
    ~Watcher() { events_.removeListener(this); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    std::vector<Outcome> told;

private:
    scripting::EventManager& events_;
};

// The scenario's turn counter: without one nothing moves.
void turnCounter(state::EntityManager& entities, uint32_t phasingSide)
{
    constexpr uint32_t kCounter = 90;
    // The id 90 keeps clear of the units' ids, which run from 10 to 22 in these scenarios.
    EXPECT_TRUE(entities.createEntity(kCounter, state::SpawnType::ScenarioStart));
    auto counter = std::make_unique<components::TurnCounterComponent>();
    counter->phasingSide = phasingSide;
    counter->stage = components::TurnCounterStage::Playing;
    entities.addComponent(std::move(counter), kCounter);
}

// Fires once through the fire queue and steps until no projectile is left.
void fire(app::SimulationObjects& graph, uint32_t unit, uint32_t weaponIndex, uint32_t target,
    const staticmodel::RangedWeaponSpec* weapon)
{
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_NE(weapon, nullptr);
    // The unit is given twice because it carries the weapon itself. The -1 in the hex's place
    // means the shot is aimed at a unit.
    ASSERT_TRUE(graph.behaviourTreeSystem.getRangedFireQueue().push(
        { unit, unit, weaponIndex, target, -1, weapon, 0, 0 }));
    int steps = 0;
    // The update must come before the check: until the first step has handled the request there is
    // no projectile, and a plain while loop would stop at once.
    do {
        graph.systemManager.update(false, kStepProjectileCombat);
    } while (
        !graph.entityManager.getComponents(components::ComponentType::Projectile).empty() && ++steps < 600);
    // The counter rises only when a projectile is still there after a step. One that is left after
    // 600 steps, 100 seconds of simulated time, ends the loop with steps at 600 and fails here.
    EXPECT_LT(steps, 600) << "the projectile never landed";
}

// The strength left; 0 for a unit destroyed or brought to 0 (the rules alone leave it standing).
int32_t hitPoints(state::EntityManager& entities, uint32_t id)
{
    // A unit at -2 after a direct call and one already removed by the systems both read as 0, so
    // the two ways compare equal.
    const auto* points = entities.get<components::HitPointsComponent>(id);
    return points ? std::max(points->current, 0) : 0;
}

// A space squad with a pistol (range 2) and a rifle (range 8) three hexes from five enemies.
struct SpaceShot {
    explicit SpaceShot(const char* seed)
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(rules.graph.die.setStateText(seed));
        turnCounter(rules.entities, 1);
        rules.side(1);
        rules.side(2);
        testsupport::SpaceUnit shooter;
        shooter.hex = rules.hex(2, 5);
        // The pistol comes with the unit and so takes link 0.
        shooter.ranged = "pistol";
        rules.unit(kShooter, shooter);
        components::RangedWeaponLink rifle;
        rifle.weaponSpec = rules.graph.weaponSpecs.getRangedWeaponSpec("rifle");
        // Appended after the pistol, the rifle becomes link 1, the index the tests fire with.
        // Changing the order would make them fire the pistol.
        rules.entities.get<components::RangedWeaponComponent>(kShooter)->links.push_back(rifle);
        testsupport::SpaceUnit target;
        target.side = 2;
        target.hex = rules.hex(5, 5);
        target.save = 5;
        rules.unit(kTarget, target);
        // Called last, so that the systems are told of a scenario whose sides, units and weapons
        // are complete.
        rules.graph.systemManager.scenarioLoaded(rules.world(), nullptr);
    }

    static constexpr uint32_t kShooter = 10;
    static constexpr uint32_t kTarget = 20;
    testsupport::SpaceRules rules;
};

// The target stands three hexes off, beyond the pistol's range of 2 but within the rifle's 8, so
// it matters that the landing still uses link 1 and does not fall back to link 0.
TEST(ProjectileCombat, ASpaceShotLandsAndResolvesWithTheWeaponItWasFiredWith)
{
    for (const char* seed : { "11", "4242", "900001" }) {
        SCOPED_TRACE(seed);
        // The rules on their own, from the same die state, with the rifle (index 1).
        SpaceShot alone(seed);
        // These are filled in by resolve. Only missed is used afterwards, to choose the event that
        // the fired shot must send.
        int32_t sector = 0;
        bool indirect = false;
        bool missed = false;
        std::vector<uint32_t> struck;
        const auto* at = alone.rules.entities.get<components::PositionComponent>(SpaceShot::kTarget);
        ASSERT_NE(at, nullptr);
        const uint32_t start = alone.rules.graph.die.getState();
        // The impact point is the target's own position, the place where the flown projectile is
        // meant to arrive.
        gamerules::SpaceCombat::resolve(SpaceShot::kShooter, SpaceShot::kShooter, SpaceShot::kTarget, 1,
            alone.rules.world(), alone.rules.entities, { at->x, at->y, at->z }, alone.rules.graph.combatInfo,
            alone.rules.graph.positionInfo, sector, indirect, missed, alone.rules.graph.eventManager, false,
            struck, alone.rules.graph.playerManager, alone.rules.graph.mod, alone.rules.graph.die);
        // Without a draw the die states compared below would be equal even if the fired shot had
        // resolved nothing.
        ASSERT_NE(alone.rules.graph.die.getState(), start) << "the rifle drew no dice";

        SpaceShot shot(seed);
        // Created after the scenario is loaded, so it hears only what the shot itself sends.
        Watcher watcher(shot.rules.graph.eventManager);
        fire(shot.rules.graph, SpaceShot::kShooter, 1, SpaceShot::kTarget,
            shot.rules.graph.weaponSpecs.getRangedWeaponSpec("rifle"));
        // Equal states from an equal start show that the flight and the landing drew neither more
        // nor fewer dice than the rules alone.
        EXPECT_EQ(shot.rules.graph.die.getState(), alone.rules.graph.die.getState());
        EXPECT_EQ(hitPoints(shot.rules.entities, SpaceShot::kTarget),
            hitPoints(alone.rules.entities, SpaceShot::kTarget));
        const scripting::EventId expected = missed ? scripting::EventId::Miss : scripting::EventId::Hit;
        // Comparing the full list also fails on a second event or on an extra unit being hit.
        EXPECT_EQ(
            watcher.told, (std::vector<Outcome> { { expected, SpaceShot::kShooter, SpaceShot::kTarget } }));
    }
}

TEST(ProjectileCombat, TheSameSpaceShotFromTheSameDieGivesTheSameStateHash)
{
    // Each call builds a new scenario, so nothing but the seed can differ between two runs.
    auto play = [](const char* seed) {
        SpaceShot shot(seed);
        fire(shot.rules.graph, SpaceShot::kShooter, 1, SpaceShot::kTarget,
            shot.rules.graph.weaponSpecs.getRangedWeaponSpec("rifle"));
        return shot.rules.mod.headless().stateHash();
    };
    const uint64_t first = play("31337");
    EXPECT_EQ(play("31337"), first);
    // Another seed must change the hash, or the equality above would also hold for a hash that
    // ignores the die.
    EXPECT_NE(play("31338"), first);
}

// A fire team with a rifle and a mortar facing enemy teams packed around hex (6, 5).
struct ModernShot {
    explicit ModernShot(const char* seed)
    {
        EXPECT_TRUE(field.graph.die.setStateText(seed));
        turnCounter(field.entities, 1);
        field.infantry(kShooter, 1, field.hex(2, 5), 4, "rifle");
        components::RangedWeaponLink mortar;
        mortar.weaponSpec = field.weapon("mortar");
        // Link 1, behind the rifle that the unit was created with.
        field.entities.get<components::RangedWeaponComponent>(kShooter)->links.push_back(mortar);
        // The target and its two neighbours stand on adjoining hexes, so that a mortar round on
        // the first has others within its blast. They are given no weapon.
        field.infantry(kTarget, 2, field.hex(6, 5), 4, nullptr, 3);
        field.infantry(kNeighbour, 2, field.hex(7, 5), 4, nullptr, 3);
        field.infantry(kOtherNeighbour, 2, field.hex(6, 6), 4, nullptr, 3);
        field.graph.systemManager.scenarioLoaded(field.world(), nullptr);
    }

    static constexpr uint32_t kShooter = 10;
    static constexpr uint32_t kTarget = 20;
    static constexpr uint32_t kNeighbour = 21;
    static constexpr uint32_t kOtherNeighbour = 22;
    testsupport::ModernBattlefield field;
};

TEST(ProjectileCombat, AFireTeamShotLandsAndResolvesByTheFireTeamRules)
{
    struct Case {
        const char* seed;
        uint32_t weaponIndex;
        const char* weapon;
        // The mortar's rounds are counted: none in the inventory fires as low on ammunition.
        bool lowAmmo;
    };
    // Seed 77 is played with both weapons, so the weapon index alone changes the course of that
    // shot.
    const Case cases[] = {
        { "77", 0, "rifle", false },
        { "123457", 0, "rifle", false },
        { "77", 1, "mortar", true },
        { "5150", 1, "mortar", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.seed) + " " + c.weapon);
        ModernShot alone(c.seed);
        std::vector<uint32_t> struck;
        gamerules::ModernOutcome outcome;
        const auto* at = alone.field.entities.get<components::PositionComponent>(ModernShot::kTarget);
        ASSERT_NE(at, nullptr);
        // The direct call is told whether ammunition is low. In the fired shot nobody passes this
        // on: the systems must work it out from the shooter, which has no inventory here.
        gamerules::ModernCombat::resolve(ModernShot::kShooter, ModernShot::kShooter, ModernShot::kTarget,
            static_cast<int32_t>(c.weaponIndex), alone.field.rules(), alone.field.dice(),
            { at->x, at->y, at->z }, 0, c.lowAmmo, struck, outcome);

        ModernShot shot(c.seed);
        Watcher watcher(shot.field.graph.eventManager);
        fire(shot.field.graph, ModernShot::kShooter, c.weaponIndex, ModernShot::kTarget,
            shot.field.weapon(c.weapon));
        EXPECT_EQ(shot.field.graph.die.getState(), alone.field.graph.die.getState());
        for (uint32_t id : { ModernShot::kTarget, ModernShot::kNeighbour, ModernShot::kOtherNeighbour })
            EXPECT_EQ(hitPoints(shot.field.entities, id), hitPoints(alone.field.entities, id)) << id;
        // The records of the rolls must match too, not just the state the die ends in.
        EXPECT_EQ(shot.field.graph.gameLog.getRandomValues(), alone.field.graph.gameLog.getRandomValues());
        // Two empty lists would also be equal, so at least one record is required.
        ASSERT_FALSE(shot.field.graph.gameLog.getRandomValues().empty());
        // One record per attack, the target's first.
        std::vector<uint32_t> defenders;
        for (const replay::GameLog::Entry& entry : shot.field.graph.gameLog.getEntries())
            if (entry.eventType == "RangedAttack" && entry.entityId == ModernShot::kShooter
                && entry.weapon == c.weapon)
                defenders.push_back(entry.defenderId);
        // struck holds the units caught besides the target. With both neighbours caught it has 2
        // entries and the log must have 3.
        ASSERT_EQ(defenders.size(), struck.size() + 1);
        EXPECT_EQ(defenders.front(), ModernShot::kTarget);
        // The blast's Hit events come from the rules, before the target's Hit or Miss.
        ASSERT_FALSE(watcher.told.empty());
        // Events and log run in opposite order: the target comes first among the log records but
        // last among the events.
        EXPECT_EQ(watcher.told.back(),
            (Outcome { outcome.missed ? scripting::EventId::Miss : scripting::EventId::Hit,
                ModernShot::kShooter, ModernShot::kTarget }));
        EXPECT_EQ(watcher.told.size(), struck.size() + 1);
    }
}

TEST(ProjectileCombat, AShotWithoutAmmunitionIsJudgedLowOnAmmunition)
{
    // A negative number stands for no inventory component at all, while 0 gives the shooter one
    // with an empty mortar entry. Returns the names of the modifiers on the first recorded roll.
    auto modifiers = [](int32_t rounds) {
        ModernShot shot("2024");
        if (rounds >= 0)
            shot.field.add<components::InventoryComponent>(ModernShot::kShooter).ammunition["mortar"]
                = rounds;
        fire(shot.field.graph, ModernShot::kShooter, 1, ModernShot::kTarget, shot.field.weapon("mortar"));
        std::vector<std::string> names;
        // This refers into the local scenario, so the descriptions are copied into strings before
        // it is destroyed on return.
        const auto& records = shot.field.graph.gameLog.getRandomValues();
        EXPECT_FALSE(records.empty());
        // The EXPECT above does not stop the function, and front() on an empty list is undefined.
        if (!records.empty())
            for (const auto& modifier : records.front().modifiers)
                names.push_back(modifier.description);
        return names;
    };
    auto lowAmmo = [](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), "LowAmmo") != names.end();
    };
    EXPECT_TRUE(lowAmmo(modifiers(-2))) << "no inventory";
    EXPECT_TRUE(lowAmmo(modifiers(0))) << "an empty magazine";
    EXPECT_FALSE(lowAmmo(modifiers(3))) << "rounds left";
}

TEST(ProjectileCombat, AnOverwatchShotIsLoggedAsOne)
{
    for (bool overwatch : { false, true }) {
        ModernShot shot("606");
        // Set before the shot is fired, since the entry is written while it resolves. Each pass
        // has a log of its own, so the mark cannot carry over.
        if (overwatch)
            shot.field.graph.gameLog.setOverwatch();
        fire(shot.field.graph, ModernShot::kShooter, 0, ModernShot::kTarget, shot.field.weapon("rifle"));
        // An ASSERT, because the next check reads entry 0.
        ASSERT_EQ(shot.field.graph.gameLog.getEntries().size(), 1u);
        EXPECT_EQ(shot.field.graph.gameLog.getEntries()[0].eventType,
            overwatch ? "OverwatchAttack" : "RangedAttack");
    }
}

TEST(ProjectileCombat, TheSameBlastFromTheSameDieGivesTheSameHashAndGameLog)
{
    struct Run {
        uint64_t hash;
        std::vector<replay::RandomValuesRecord> dice;
        // Every attack logged, without its wall-clock time.
        std::vector<std::tuple<uint32_t, uint32_t, float, float>> attacks;
    };
    auto play = [](const char* seed) {
        ModernShot shot(seed);
        fire(shot.field.graph, ModernShot::kShooter, 1, ModernShot::kTarget, shot.field.weapon("mortar"));
        // Hash and dice are copied out while the scenario is alive; the attacks start empty and
        // are filled from the log below.
        Run run { shot.field.mod.headless().stateHash(), shot.field.graph.gameLog.getRandomValues(), {} };
        for (const replay::GameLog::Entry& entry : shot.field.graph.gameLog.getEntries())
            run.attacks.emplace_back(entry.entityId, entry.defenderId, entry.expectedNumberOfLosses,
                entry.probabilityAtLeastOneLoss);
        return run;
    };
    const Run first = play("8080");
    const Run second = play("8080");
    EXPECT_EQ(second.hash, first.hash);
    EXPECT_EQ(second.dice, first.dice);
    EXPECT_EQ(second.attacks, first.attacks);
    // Guards the comparison above against two empty lists.
    EXPECT_FALSE(first.attacks.empty());
    bool blastDrawn = false;
    // One roll made for the blast is enough. It proves that the replay covers the neighbours' dice
    // and not only the attack on the target.
    for (const auto& record : first.dice)
        blastDrawn = blastDrawn || record.purpose == replay::RandomValuePurpose::BlastEffect;
    EXPECT_TRUE(blastDrawn) << "the neighbours stand in the blast";
    EXPECT_NE(play("8081").hash, first.hash);
}

} // namespace
