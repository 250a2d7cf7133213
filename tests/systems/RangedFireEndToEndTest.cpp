// A tank on a flat map is ordered to fire its turret's gun at an enemy tank:
// the order passes the gate, the turret turns, the gun fires a shell that
// flies and lands, and the tank rules resolve it from the die's state.
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/TankCombat.h"
#include "logic/RulesFixture.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"
#include "simtypes/BehaviourTree.h"
#include "support/LogCapture.h"
#include "systems/RangedWeaponSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// These numbers are entity ids. The combat log prints them, so the expected line "unit 10 hit unit
// 20" further down spells out the tank's and the enemy's ids and must change with them.
constexpr uint32_t kCounterRangedFireEndToEnd = 1;
constexpr uint32_t kSideA = 2;
constexpr uint32_t kSideB = 3;
constexpr uint32_t kTankRangedFireEndToEnd = 10;
constexpr uint32_t kTurret = 11;
constexpr uint32_t kEnemyRangedFireEndToEnd = 20;
// Six steps make one simulated second.
constexpr float kStepRangedFireEndToEnd = 1.0f / 6.0f;

// A complete small battle, built anew for each use. Tests drive it by dispatching an order and
// then calling fight(), which watches the hits gathered by the subscription made at the end of the
// constructor. Two battles built from the same seed start alike, which the tests use to predict
// one from the other.
struct BattleRangedFireEndToEnd : testsupport::RulesFixture {
    explicit BattleRangedFireEndToEnd(const char* seed)
    {
        app::SimulationObjects& g = graph;
        // The seed is the die's state written as text: after "4242" the state reads back as the
        // number 4242 until something draws.
        EXPECT_TRUE(g.die.setStateText(seed));
        unit(kCounterRangedFireEndToEnd);
        auto& counter = add<components::TurnCounterComponent>(kCounterRangedFireEndToEnd);
        counter.phasingSide = kSideA;
        counter.stage = components::TurnCounterStage::Playing;
        for (uint32_t side : { kSideA, kSideB }) {
            unit(side);
            // One flag per hex, all true, so each side sees the whole map and sighting cannot keep
            // the shot from being offered.
            add<components::SideComponent>(side).visibility.assign(
                static_cast<size_t>(world().getHexCount()), true);
            add<components::AllegianceComponent>(side).side = side;
        }
        // The lookup may give null, which the constructor does not check. The first test asserts
        // on it before relying on the gun.
        gun = g.weaponSpecs.getRangedWeaponSpec("tank-gun");

        unit(kTankRangedFireEndToEnd);
        place(kTankRangedFireEndToEnd, hex(2, 5));
        add<components::AllegianceComponent>(kTankRangedFireEndToEnd).side = kSideA;
        add<components::BehaviourTreeComponent>(kTankRangedFireEndToEnd).tree = g.behaviourTrees.getTree("ground-unit");
        add<components::HitPointsComponent>(kTankRangedFireEndToEnd).current = 1;
        add<components::TankDefenceComponent>(kTankRangedFireEndToEnd).frontArmour = 5;
        add<components::FacingComponent>(kTankRangedFireEndToEnd).y = 1.0f;
        add<components::ModelDrawComponent>(kTankRangedFireEndToEnd);
        // Tank and turret are linked both ways: this entry leads from the tank down to the turret,
        // and the ParentLinkComponent below leads back up. The pair 0, 1 is the turret's direction
        // before the fight; the first test expects 1, 0 after it.
        add<components::ChildLinksComponent>(kTankRangedFireEndToEnd).links.push_back({ kTurret, 0, { 0.0f, 1.0f }, true });

        unit(kTurret);
        // The turret is an entity of its own and is placed on the tank's hex. It carries the
        // weapon link, so orders name the tank as the unit and the turret as the holder of the
        // gun.
        place(kTurret, hex(2, 5));
        add<components::ParentLinkComponent>(kTurret).parent = kTankRangedFireEndToEnd;
        components::RangedWeaponLink link;
        link.weaponSpec = gun;
        add<components::RangedWeaponComponent>(kTurret).links.push_back(link);

        unit(kEnemyRangedFireEndToEnd);
        place(kEnemyRangedFireEndToEnd, hex(4, 5));
        add<components::AllegianceComponent>(kEnemyRangedFireEndToEnd).side = kSideB;
        // The expected log line computes the loss as 5 minus the remaining hit points, so this
        // start value and that 5 belong together.
        add<components::HitPointsComponent>(kEnemyRangedFireEndToEnd).current = 5;
        auto& defence = add<components::TankDefenceComponent>(kEnemyRangedFireEndToEnd);
        defence.armoured = true;
        defence.frontArmour = 0.5f;
        // The enemy looks along -x, back towards the tank, so it is the front armour set above
        // that meets the shell.
        add<components::FacingComponent>(kEnemyRangedFireEndToEnd).x = -1.0f;

        // Runs only once all units have their components and places, so the systems see the
        // finished scene.
        g.systemManager.scenarioLoaded(world(), nullptr);
        // The battle's own address is both the subscription's key and what the handler captures.
        // The destructor unsubscribes by the same key, so a battle must stay at one address while
        // it lives.
        g.eventManager.subscribe(scripting::EventId::Hit, this,
            [this](unsigned, unsigned hit, const std::string&, int, unsigned, unsigned, float, float, float,
                unsigned, int) { hits.push_back(hit); });
    }
    ~BattleRangedFireEndToEnd() { graph.eventManager.unsubscribe(scripting::EventId::Hit, this); }

    // Steps until the shell has landed and every action has ended.
    int fight()
    {
        int steps = 0;
        const auto& counter = *entities.get<components::TurnCounterComponent>(kCounterRangedFireEndToEnd);
        // Both conditions are needed. Before the shell lands there is no hit, and once it has
        // landed units may still be busy with their actions.
        do {
            graph.systemManager.update(false, kStepRangedFireEndToEnd);
        } while ((hits.empty() || !counter.activeEntities.empty()) && ++steps < 600);
        return steps;
    }

    const staticmodel::RangedWeaponSpec* gun = nullptr;
    std::vector<uint32_t> hits;
};

// Checks the launch solver by itself, without a battle. The reach on level ground is speed squared
// over gravity, and each retry multiplies the speed by 1.25. For 200, 30 and 37.5 fall short and
// 46.875 is the first to reach.
TEST(BallisticLaunch, AShotOutOfReachIsRetriedFasterThenFiredAtTheFallback)
{
    struct Case {
        float distance;
        float speed;
        bool outOfReach;
    };
    // Gravity 9.81 on level ground: 30 reaches 91.7, 37.5 reaches 143.3, 46.875 reaches 224.
    const Case cases[] = {
        { 50.0f, 30.0f, false },
        { 100.0f, 37.5f, false },
        { 200.0f, 46.875f, false },
        { 1.0e6f, 30.0f * 9.3132257f, true },
    };
    for (const Case& c : cases) {
        const systems::BallisticLaunch launch
            = systems::solveBallisticLaunch(c.distance, 0.0f, 30.0f, 9.81f, false);
        EXPECT_FLOAT_EQ(launch.speed, c.speed) << c.distance;
        EXPECT_EQ(launch.outOfReach, c.outOfReach) << c.distance;
        if (c.outOfReach) {
            // Compared exactly: the fallback is the constant 0.785, not the 0.7853982 of a
            // computed 45 degrees.
            EXPECT_EQ(launch.elevation, 0.785f);
        }
    }
    // Below full reach two elevations hit the same point, one on each side of 45 degrees. For 50
    // at speed 30 they are about 0.288 and 1.283 radians.
    const float flat = systems::solveBallisticLaunch(50.0f, 0.0f, 30.0f, 9.81f, false).elevation;
    const float steep = systems::solveBallisticLaunch(50.0f, 0.0f, 30.0f, 9.81f, true).elevation;
    EXPECT_LT(flat, 0.7853982f);
    EXPECT_GT(steep, 0.7853982f);
}

TEST(RangedFireEndToEnd, ATankTurnsItsTurretFiresAndTheShellResolves)
{
    BattleRangedFireEndToEnd battle("4242");
    app::SimulationObjects& g = battle.graph;
    ASSERT_NE(battle.gun, nullptr);

    // Previews: the offered attack and its odds draw nothing.
    std::vector<std::shared_ptr<orders::PossibleOrder>> offers;
    orders::addPossibleRangedAttacks(kTankRangedFireEndToEnd, g.rangedAttackContext(battle.world()), offers);
    // Exactly one offer, asserted before offers[0] is used. The casts below are unchecked and rely
    // on the offer being a ranged attack.
    ASSERT_EQ(offers.size(), 1u);
    const auto& offer = static_cast<const orders::PossibleRangedAttack&>(*offers[0]);
    EXPECT_GT(offer.effectiveness, 0.0f);
    const auto order = std::static_pointer_cast<orders::RangedAttackOrder>(offer.order);
    EXPECT_EQ(order->getInnerEntity(), kTurret);
    EXPECT_EQ(order->getTarget(), kEnemyRangedFireEndToEnd);
    EXPECT_NE(order->makeCombat(battle.world(), g.entityManager, g.mod, g.combatInfo, g.positionInfo,
                  g.entityInfo, g.replaySystem),
        nullptr);
    // Still the seed, so neither listing the attack nor building the combat preview has drawn. A
    // draw here would also spoil the prediction made next.
    EXPECT_EQ(g.die.getState(), 4242u);

    // What the rules make of the shot from this die state, on a copy of the scene.
    int32_t expectedHitPoints = 0;
    uint32_t expectedDie = 0;
    {
        // A second battle with its own entities and die. Resolving the shot in it leaves the real
        // battle untouched, and the inner scope ends it before the real fight starts.
        BattleRangedFireEndToEnd copy("4242");
        int32_t flank = 0;
        bool unobserved = false;
        gamerules::TankCombat::resolve(kTankRangedFireEndToEnd, kEnemyRangedFireEndToEnd, *copy.gun, copy.graph.mod, copy.world(), copy.entities,
            copy.graph.mod.getTankModifiers(), copy.graph.combatInfo, copy.graph.positionInfo, flank,
            unobserved, copy.graph.die);
        expectedHitPoints = copy.entities.get<components::HitPointsComponent>(kEnemyRangedFireEndToEnd)->current;
        expectedDie = copy.graph.die.getState();
    }

    // As a replayed order: through the gate.
    testsupport::LogCapture log;
    ASSERT_TRUE(g.orderDispatcher.dispatchNow(order, kSideA, 1));
    battle.fight();
    // The log of the game tells the result in one line at its default level.
    std::vector<std::string> combat;
    for (const std::string& line : log.linesFrom(0, 2))
        if (line.starts_with("info: Combat: "))
            combat.push_back(line);
    // Comparing the whole vector also rules out a second combat line. With 3 hit points left the
    // text ends in "2 strength lost"; with 0 or fewer, ", destroyed" follows.
    EXPECT_EQ(combat,
        std::vector<std::string> {
            "info: Combat: unit 10 hit unit 20 with tank-gun: " + std::to_string(5 - expectedHitPoints)
            + " strength lost" + (expectedHitPoints <= 0 ? ", destroyed" : "") });

    EXPECT_EQ(battle.hits, (std::vector<uint32_t> { kEnemyRangedFireEndToEnd }));
    EXPECT_TRUE(battle.entities.get<components::RangedWeaponComponent>(kTurret)->links[0].fired);
    // The enemy lies to the right of a tank facing +y: the turret turned to 0 degrees in the tank's frame.
    const components::ChildLink& link = battle.entities.get<components::ChildLinksComponent>(kTankRangedFireEndToEnd)->links[0];
    EXPECT_NEAR(link.f.x, 1.0f, 1e-3f);
    EXPECT_NEAR(link.f.y, 0.0f, 1e-3f);
    EXPECT_EQ(battle.entities.get<components::HitPointsComponent>(kEnemyRangedFireEndToEnd)->current, expectedHitPoints);
    // Equal die states mean that the order, the turning and the flight drew nothing beyond what
    // the direct call to the rules drew.
    EXPECT_EQ(g.die.getState(), expectedDie);
    EXPECT_TRUE(battle.entities.getComponents(components::ComponentType::Projectile).empty());
}

// Plays the same fight from a given seed and compares hashes of the final state: equal seeds must
// agree and a different seed must not.
TEST(RangedFireEndToEnd, TheSameSeedGivesTheSameStateHash)
{
    auto play = [](const char* seed) {
        BattleRangedFireEndToEnd battle(seed);
        std::vector<std::shared_ptr<orders::PossibleOrder>> offers;
        orders::addPossibleRangedAttacks(kTankRangedFireEndToEnd, battle.graph.rangedAttackContext(battle.world()), offers);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // lambda returns one. The early return of a typed 0 matches the hash's type, and the check
        // on the first result below catches it.
        EXPECT_EQ(offers.size(), 1u);
        if (offers.empty())
            return uint64_t { 0 };
        EXPECT_TRUE(battle.graph.orderDispatcher.dispatchNow(offers[0]->order, kSideA, 1));
        battle.fight();
        return battle.sample.headless.stateHash();
    };
    const uint64_t first = play("777");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(play("777"), first);
    EXPECT_NE(play("778"), first) << "the die's state ends the hash";
}

} // namespace

namespace
{

TEST(RangedFireEndToEnd, EachShotSpendsItsAmmunitionAndTellsHowMuchIsLeft)
{
    struct Case {
        int32_t before;
        int32_t after;
        scripting::EventId event;
    };
    // A shot that leaves rounds raises the level event, and the one that spends the last round
    // raises the status event instead.
    const Case cases[] = {
        { 5, 4, scripting::EventId::AmmoLevelChange },
        { 1, 0, scripting::EventId::AmmoStatusChange },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        BattleRangedFireEndToEnd battle("99");
        // The ammunition belongs to the tank although the turret holds the gun, and it is counted
        // under the weapon's name. The battles above have no inventory and still fire.
        battle.add<components::InventoryComponent>(kTankRangedFireEndToEnd).ammunition["tank-gun"] = c.before;
        std::vector<std::pair<scripting::EventId, unsigned>> told;
        // Listens to all events and keeps the two about ammunition. The type check must come
        // before the cast, which is valid only for them. The address of told is the key for
        // removing the listener before the vector goes out of scope.
        battle.graph.eventManager.addListener(
            [&told](const scripting::EventData& event) {
                if (event.type != scripting::EventId::AmmoLevelChange
                    && event.type != scripting::EventId::AmmoStatusChange)
                    return;
                const auto& ammo = static_cast<const scripting::EventArgsUUS&>(event);
                EXPECT_EQ(ammo.arg0, kTankRangedFireEndToEnd);
                EXPECT_EQ(ammo.arg2, "tank-gun");
                told.emplace_back(event.type, ammo.arg1);
            },
            &told);
        ASSERT_TRUE(battle.graph.orderDispatcher.dispatchNow(
            std::make_shared<orders::RangedAttackOrder>(kTankRangedFireEndToEnd, kTurret, kEnemyRangedFireEndToEnd, 0, battle.gun), kSideA, 0));
        battle.fight();
        battle.graph.eventManager.removeListener(&told);
        EXPECT_EQ(
            battle.entities.get<components::InventoryComponent>(kTankRangedFireEndToEnd)->ammunition["tank-gun"], c.after);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, c.event);
        // The event carries the count from before the shot: 5 when 4 are left, 1 when none are.
        EXPECT_EQ(told[0].second, static_cast<unsigned>(c.before));
        // One volley, one Hit.
        EXPECT_EQ(battle.hits.size(), 1u);
    }
}

} // namespace
