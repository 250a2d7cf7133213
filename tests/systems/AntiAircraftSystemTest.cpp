// Anti-aircraft fire from fixed die states: which guns are listed, which
// aircraft they may engage, the roll against the effectiveness, the second
// roll of a gun out of ammunition, and that fire stops once the aircraft is down.
#include "systems/AntiAircraftSystem.h"

#include "components/AirSupportComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "engine/Math.h"
#include "gamerules/EventReport.h"
#include "orders/OrderFixture.h"
#include "state/StateHash.h"
#include "support/FigureBlueprints.h"

#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The ids are small and ascending on purpose: the system's list is a std::map keyed by id, so kGun
// (48 in decimal) comes before kSecondGun (49).
constexpr uint32_t kPlane = 0x20u;
constexpr uint32_t kGun = 0x30u;
constexpr uint32_t kSecondGun = 0x31u;

// A die state whose next draws give these values modulo 100, then modulo 2.
uint32_t stateFor(uint32_t percent, std::optional<uint32_t> coin = std::nullopt)
{
    // Tries the states upwards from 1, so the same request gives the same state on every run. Each
    // candidate gets a fresh die, because drawing moves the state on.
    for (uint32_t state = 1; state < 1000000; ++state) {
        gamerules::Die die;
        die.setStateText(std::to_string(state));
        if (die.next() % 100u != percent)
            continue;
        // Without a coin the first match on the percentage is taken and no second draw is made.
        if (!coin || die.next() % 2u == *coin)
            return state;
    }
    // The failure is not fatal: the test is marked failed, and the 1 only gives the caller a state
    // to go on with.
    ADD_FAILURE() << "no die state found";
    return 1;
}

// Guns of side B and aircraft of side A, the phasing side, on the flat map.
class AirDefenceScene : public testorders::OrderFixture
{
public:
    AirDefenceScene()
    {
        graph.systemManager.scenarioLoaded(world(), nullptr);
        // Each shot is told in the event log, led by the shooter's name: its id, as these units have none.
        graph.eventManager.addEventReportListener([this](const gamerules::EventReport& report) {
            // Only the first line of a report is kept, and at() throws if a report has none.
            reports.push_back(report.lines.at(0));
            // A line starting "48 misses" gives "48" and so the shot 0x30. A unit made from a
            // named blueprint leads with a word instead, which the digit check skips, as
            // std::stoul would throw on it; such shots show only in reports.
            const std::string shooter = reports.back().substr(0, reports.back().find(' '));
            if (!shooter.empty() && std::isdigit(static_cast<unsigned char>(shooter[0])))
                shots.push_back(static_cast<uint32_t>(std::stoul(shooter)));
        });
    }

    // A helicopter of side A, one world unit up.
    uint32_t helicopter(uint32_t id, int32_t hexIndex, bool drone = false)
    {
        // The second placing gives the height that makes the unit airborne; at height 0 guns leave
        // it alone. It gets no bombing tree here, so it counts as a helicopter until a test gives
        // it one.
        soldier(id, kSideA, hexIndex);
        place(id, hexIndex, 1.0f);
        add<components::HitPointsComponent>(id).current = 2;
        if (drone)
            add<components::SpaceDefenceComponent>(id).drone = true;
        else
            add<components::TankDefenceComponent>(id);
        return id;
    }
    // A gun of side B with one weapon.
    uint32_t gun(uint32_t id, int32_t hexIndex, const staticmodel::RangedWeaponSpec* weapon)
    {
        soldier(id, kSideB, hexIndex);
        // The link keeps a plain pointer to the specification, which must therefore live as long
        // as the gun.
        add<components::RangedWeaponComponent>(id).links.push_back({ weapon });
        return id;
    }
    const staticmodel::RangedWeaponSpec* flak(const std::string& extra = "")
    {
        // The counter gives each weapon a name of its own (flak1, flak2 and so on), so a later
        // case with other flags does not meet an earlier specification. The extra text is bare
        // JSON members without a leading or trailing comma.
        return rangedWeapon("flak" + std::to_string(++made_),
            R"("antiaircrafteffectiveness": 30, "antiaircraftrange": 3)"
                + (extra.empty() ? "" : ", " + extra));
    }
    // Call this right before the fire under test: a draw made in between would use up the chosen
    // value.
    void roll(uint32_t state) { graph.die.setStateText(std::to_string(state)); }
    systems::AntiAircraftSystem& system() { return graph.antiAircraftSystem; }
    // The die is part of the hash, so a shot that misses and changes nothing else still shows.
    uint64_t hash() { return state::computeStateHash(entities, world().getGrid(), graph.die); }

    std::vector<uint32_t> shots;
    std::vector<std::string> reports;

private:
    int made_ = 0;
};

// The scene is kept apart from testing::Test so that a test can also build further scenes of its
// own, as the repeat test below does.
class AntiAircraftSystemTest : public testing::Test, protected AirDefenceScene
{
};

} // namespace

TEST_F(AntiAircraftSystemTest, OnlyGunsOfTheSidesNotMovingWithRangeAndEffectivenessAreListed)
{
    // Three guns, of which one qualifies: the second has effectiveness but no range, and the third
    // is moved to side A, the side that is moving.
    gun(kGun, hex(5, 5), flak());
    gun(kSecondGun, hex(6, 5), rangedWeapon("rifle", R"("antiaircrafteffectiveness": 30)"));
    gun(0x32, hex(7, 5), flak());
    entities.get<components::AllegianceComponent>(0x32)->side = kSideA;
    system().rebuildList();
    // The key is the gun that fires and the value the entity that holds the weapon. They are the
    // same here, but differ for a turret on a carrier.
    EXPECT_EQ(system().getList(), (std::map<uint32_t, uint32_t> { { kGun, kGun } }));
    // The list is not rebuilt by hand after the change of side; the completed action has to do it.
    entities.get<components::TurnCounterComponent>(kCounter)->phasingSide = kSideB;
    graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    EXPECT_EQ(system().getList(), (std::map<uint32_t, uint32_t> { { 0x32, 0x32 } }))
        << "rebuilt after an action";
}

TEST_F(AntiAircraftSystemTest, OneGunFiresOncePerAircraftHoweverManyHexesItCrosses)
{
    gun(kGun, hex(5, 5), flak());
    helicopter(kPlane, hex(3, 5));
    system().rebuildList();
    // 60 is a miss against 30, so the aircraft lives on to cross the remaining hexes and could be
    // shot at again.
    roll(stateFor(60));
    // Fire is set off by the event here instead of by fireAt. The three hexes are one, none and
    // one away from the gun, so range never explains a missing shot.
    for (int column : { 4, 5, 6 })
        graph.eventManager.raise(
            scripting::EventArgsUII(scripting::EventId::ChangeHexes, kPlane, -1, hex(column, 5)));
    EXPECT_EQ(shots, std::vector<uint32_t> { kGun });
    EXPECT_TRUE(entities.exists(kPlane));
    // The weapon notes the aircraft it has fired at, and that entry outlasts the single shot.
    EXPECT_TRUE(
        entities.get<components::RangedWeaponComponent>(kGun)->at.count(static_cast<int32_t>(kPlane)));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(" misses "), std::string::npos) << reports[0];
}

TEST_F(AntiAircraftSystemTest, EffectivenessThirtyHitsOnTwentyNineAndMissesOnThirty)
{
    // The roll must be below the effectiveness: 29 < 30 hits, while 30 < 30 fails and misses.
    for (uint32_t value : { 29u, 30u }) {
        gun(kGun, hex(5, 5), flak());
        helicopter(kPlane, hex(6, 5));
        system().rebuildList();
        roll(stateFor(value));
        system().fireAt(kPlane, hex(6, 5));
        EXPECT_EQ(entities.exists(kPlane), value >= 30) << "roll " << value;
        EXPECT_EQ(shots.size(), 1u);
        // After a hit the aircraft is already gone, hence the check. Both ids must be free again
        // before the next round makes its units.
        for (uint32_t id : { kPlane, kGun })
            if (entities.exists(id))
                entities.destroyEntity(id, state::RemovalReason::Destroyed);
        shots.clear();
    }
}

TEST_F(AntiAircraftSystemTest, OutOfAmmunitionAHitStandsOnlyOnASecondRollOfZero)
{
    struct Case {
        int32_t rounds;
        uint32_t coin;
        bool destroyed;
    };
    // Rounds left before the shot; the second roll is drawn only for the last round or none.
    const Case cases[] = { { 0, 0, true }, { 0, 1, false }, { 3, 1, true } };
    // The percentage is always 10, a hit. With 0 rounds a coin of 0 lets it stand and a coin of 1
    // cancels it; with 3 rounds the coin of 1 is never drawn, so the aircraft falls all the same.
    for (const Case& c : cases) {
        gun(kGun, hex(5, 5), flak(R"("maxammolevel": 4)"));
        // Ammunition is counted under the weapon's name, which the counter in flak() changes for
        // each case, so it is read back from the gun.
        const std::string key
            = entities.get<components::RangedWeaponComponent>(kGun)->links[0].weaponSpec->getName();
        add<components::InventoryComponent>(kGun).ammunition[key] = c.rounds;
        helicopter(kPlane, hex(6, 5));
        system().rebuildList();
        const uint32_t start = stateFor(10, c.coin);
        roll(start);
        system().fireAt(kPlane, hex(6, 5));
        EXPECT_EQ(!entities.exists(kPlane), c.destroyed) << c.rounds << " rounds, coin " << c.coin;
        // A second die replays the draws from the same start: two with 0 rounds, one with 3. Equal
        // states at the end prove the number of draws as well as the outcome.
        gamerules::Die expected;
        expected.setStateText(std::to_string(start));
        expected.next();
        if (c.rounds == 0)
            expected.next();
        EXPECT_EQ(graph.die.getState(), expected.getState()) << "draws, " << c.rounds << " rounds";
        // 3 rounds become 2, and 0 stays 0: the count does not go negative.
        EXPECT_EQ(
            entities.get<components::InventoryComponent>(kGun)->ammunition[key], std::max(0, c.rounds - 1));
        for (uint32_t id : { kPlane, kGun })
            if (entities.exists(id))
                entities.destroyEntity(id, state::RemovalReason::Destroyed);
    }
}

TEST_F(AntiAircraftSystemTest, EachGunFiresOnlyAtTheKindsOfAircraftItsFlagsName)
{
    struct Case {
        // Aeroplanes fly bombing runs; helicopters do not.
        bool aeroplane;
        bool drone;
        std::string flags;
        bool fires;
    };
    // Ordinary aircraft are engaged unless the flag of their kind is false; drones are left alone
    // unless the flag of their kind is true. A flag for one kind leaves the other as it was.
    const Case cases[] = {
        { false, false, "", true },
        { false, false, R"("antiaircraft-rotorcraft": false)", false },
        { true, false, R"("antiaircraft-rotorcraft": false)", true },
        { true, false, R"("antiaircraft-fixedwing": false)", false },
        { false, true, "", false },
        { false, true, R"("antiaircraft-drone-rotorcraft": true)", true },
        { true, true, R"("antiaircraft-drone-rotorcraft": true)", false },
        { true, true, R"("antiaircraft-drone-fixedwing": true)", true },
    };
    for (const Case& c : cases) {
        gun(kGun, hex(5, 5), flak(c.flags));
        helicopter(kPlane, hex(6, 5), c.drone);
        // The bomber's behaviour tree is the only difference between the aeroplane and the
        // helicopter of these cases.
        if (c.aeroplane)
            tree(kPlane).tree = graph.behaviourTrees.getTree("bomber");
        system().rebuildList();
        // A miss keeps the aircraft alive even when the gun fires, so both units can be destroyed
        // below without a check.
        roll(stateFor(60));
        const uint32_t before = graph.die.getState();
        system().fireAt(kPlane, hex(6, 5));
        const std::string label = std::string(c.aeroplane ? "aeroplane" : "helicopter")
            + (c.drone ? " drone" : "") + " " + c.flags;
        EXPECT_EQ(shots.size(), c.fires ? 1u : 0u) << label;
        // An untouched die shows that the gun did not engage at all, which a miss would not.
        EXPECT_EQ(graph.die.getState() != before, c.fires) << label;
        for (uint32_t id : { kPlane, kGun })
            entities.destroyEntity(id, state::RemovalReason::Destroyed);
        shots.clear();
    }
}

TEST_F(AntiAircraftSystemTest, OutOfRangeOrNotAirborneDrawsNoFire)
{
    gun(kGun, hex(2, 5), flak());
    helicopter(kPlane, hex(6, 5));
    system().rebuildList();
    system().fireAt(kPlane, hex(6, 5));
    EXPECT_TRUE(shots.empty()) << "four hexes away, range three";
    // Now only two hexes from the gun and within range, so the height of 0 alone must hold the
    // fire.
    place(kPlane, hex(4, 5), 0.0f);
    system().fireAt(kPlane, hex(4, 5));
    EXPECT_TRUE(shots.empty()) << "on the ground";
}

TEST_F(AntiAircraftSystemTest, AfterAHitTheSecondGunDoesNotFire)
{
    // Both guns are one hex from the aircraft and both are listed, so only the first gun's hit can
    // keep the second silent.
    gun(kGun, hex(5, 5), flak());
    gun(kSecondGun, hex(7, 5), flak());
    helicopter(kPlane, hex(6, 5));
    system().rebuildList();
    ASSERT_EQ(system().getList().size(), 2u);
    const uint32_t start = stateFor(5);
    roll(start);
    system().fireAt(kPlane, hex(6, 5));
    EXPECT_FALSE(entities.exists(kPlane));
    EXPECT_EQ(shots, std::vector<uint32_t> { kGun });
    gamerules::Die once;
    once.setStateText(std::to_string(start));
    once.next();
    EXPECT_EQ(graph.die.getState(), once.getState()) << "one roll only";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(" destroys "), std::string::npos) << reports[0];
}

TEST_F(AntiAircraftSystemTest, TheSameFireGivesTheSameStateOnEveryRun)
{
    // Each run builds its whole scene anew, so nothing carries over from the first to the second.
    // The hash from before the fire goes out through the reference.
    auto play = [](uint64_t& before) {
        AirDefenceScene run;
        run.gun(kGun, run.hex(5, 5), run.flak());
        run.gun(kSecondGun, run.hex(7, 4), run.flak());
        run.helicopter(kPlane, run.hex(3, 5));
        run.system().rebuildList();
        run.roll(4242);
        before = run.hash();
        for (int column = 4; column < 9; ++column)
            run.system().fireAt(kPlane, run.hex(column, 5));
        // Without a shot the equal hashes below would prove nothing.
        EXPECT_FALSE(run.shots.empty());
        return run.hash();
    };
    uint64_t before = 0;
    const uint64_t first = play(before);
    uint64_t again = 0;
    EXPECT_EQ(play(again), first);
    // The starting states must agree too, or a difference at the end could come from the setup.
    EXPECT_EQ(again, before);
    EXPECT_NE(first, before) << "the fire changed the state";
}

TEST_F(AntiAircraftSystemTest, TheSampleGunsEngageTheSampleAircraftTheirWeaponsName)
{
    // Made from the blueprint, then put where the test wants it.
    auto spawn = [&](const std::string& name, uint32_t id, uint32_t side, int32_t hexIndex, float height) {
        // The ASSERT checks leave only this lambda, so after a failed spawn the test itself goes
        // on.
        const components::Blueprint* blueprint = graph.blueprintManager.get(name, true);
        ASSERT_NE(blueprint, nullptr) << name;
        ASSERT_EQ(graph.spawner.spawn(blueprint, id, state::SpawnType::ScriptSpawn, {}, side), id) << name;
        place(id, hexIndex, height);
        // An allegiance is added only where spawning gave none, so an existing component is not
        // added twice.
        if (!entities.get<components::AllegianceComponent>(id))
            add<components::AllegianceComponent>(id).side = side;
    };
    struct Case {
        std::string gun;
        std::string aircraft;
        bool fires;
    };
    spawn("light-anti-aircraft-gun", kGun, kSideB, hex(5, 5), 0.0f);
    spawn("drone-helicopter", kPlane, kSideA, hex(6, 5), 1.0f);
    system().rebuildList();
    // A roll of 0 is below any effectiveness above zero, so whoever fires hits; that is why
    // survival below means no shot.
    roll(stateFor(0));
    system().fireAt(kPlane, hex(6, 5));
    // These units have names, so shots stays empty and the reports are what tells of the fire.
    EXPECT_EQ(reports,
        std::vector<std::string> { "Light anti-aircraft gun destroys Drone helicopter with 20 mm flak" });
    reports.clear();
    entities.destroyEntity(kGun, state::RemovalReason::Destroyed);

    const Case cases[] = {
        { "light-anti-aircraft-gun", "drone-helicopter", true },
        { "heavy-anti-aircraft-gun", "drone-helicopter", false },
        { "heavy-anti-aircraft-gun", "bomber", true },
        { "heavy-anti-aircraft-gun", "recon-aircraft", false },
        { "light-anti-aircraft-gun", "recon-aircraft", true },
    };
    for (const Case& c : cases) {
        spawn(c.gun, kGun, kSideB, hex(5, 5), 0.0f);
        spawn(c.aircraft, kPlane, kSideA, hex(6, 5), 1.0f);
        system().rebuildList();
        // The gun is listed even where it will not fire, so its silence comes from the kind of
        // aircraft and not from the list.
        EXPECT_EQ(system().getList().count(kGun), 1u) << c.gun;
        roll(stateFor(0));
        system().fireAt(kPlane, hex(6, 5));
        EXPECT_EQ(entities.exists(kPlane), !c.fires) << c.gun << " at " << c.aircraft;
        EXPECT_EQ(reports.size(), c.fires ? 1u : 0u);
        reports.clear();
        for (uint32_t id : { kPlane, kGun })
            if (entities.exists(id))
                entities.destroyEntity(id, state::RemovalReason::Destroyed);
    }
}

TEST_F(AntiAircraftSystemTest, TheSampleAircraftCarryTheirFlightSettings)
{
    const uint32_t bomber = 0x40;
    const components::Blueprint* blueprint = graph.blueprintManager.get("bomber", true);
    ASSERT_NE(blueprint, nullptr);
    // The spawner must use the id asked for, since the checks below look the bomber up by it.
    ASSERT_EQ(graph.spawner.spawn(blueprint, bomber, state::SpawnType::ScriptSpawn, {}, kSideA), bomber);
    EXPECT_TRUE(graph.entityInfo.canMakeBombingRuns(bomber));
    EXPECT_TRUE(graph.combatInfo.hasAirBombWeapon(bomber));
    const auto* mobility = entities.get<components::MobilityComponent>(bomber);
    ASSERT_NE(mobility, nullptr);
    EXPECT_EQ(mobility->getMovementAbilityType(), components::MovementAbilityType::Air);
    EXPECT_EQ(mobility->da, 5);
    EXPECT_TRUE(entities.get<components::AirSupportComponent>(bomber));
    EXPECT_GT(graph.mod.getPhysicsGroundScale(), 0.0f);
    EXPECT_GT(graph.mod.getAccelerationDueToGravity(), 0.0f);
}

TEST_F(AntiAircraftSystemTest, ATurretTurnsToTheAircraftAndFlashesBeforeItsShot)
{
    // The gun's carrier faces east; its turret holds the weapon, has a model and is
    // one figure in the rules, so it fires from itself.
    testsupport::FigureBlueprints figures;
    soldier(kGun, kSideB, hex(5, 5));
    auto& facing = add<components::FacingComponent>(kGun);
    facing.x = 1.0f;
    facing.y = 0.0f;
    const uint32_t turret = 0x35;
    unit(turret);
    place(turret, hex(5, 5));
    // The tie is made in both directions: the turret names its parent here, and the carrier gets
    // the child link further down.
    add<components::ParentLinkComponent>(turret).parent = kGun;
    add<components::FacingComponent>(turret);
    // Cleared first, so that the flag found set at the end comes from the turn.
    add<components::ModelDrawComponent>(turret).modelChanged = false;
    figures.give(entities, turret, "{}");
    add<components::RangedWeaponComponent>(turret).links.push_back({ flak() });
    components::ChildLink link;
    link.entity = turret;
    add<components::ChildLinksComponent>(kGun).links.push_back(link);
    // Two rows off the carrier's own, so the turret has to turn away from the carrier's facing to
    // aim.
    helicopter(kPlane, hex(6, 3));
    system().rebuildList();
    EXPECT_EQ(system().getList(), (std::map<uint32_t, uint32_t> { { kGun, turret } }));

    std::vector<std::string> muzzle;
    graph.eventManager.subscribe(scripting::EventId::StartMuzzleFlash, this,
        [&](unsigned shooter, unsigned target, const std::string&, int, int, int) {
            muzzle.push_back("flash " + std::to_string(shooter) + " " + std::to_string(target));
        });
    graph.eventManager.subscribe(
        scripting::EventId::Fire, this, [&](unsigned shooter, unsigned target, unsigned, const std::string&) {
            muzzle.push_back("fire " + std::to_string(shooter) + " " + std::to_string(target));
        });
    // The shot must miss, because the aircraft's position is read again afterwards to work out the
    // direction.
    roll(stateFor(60));
    system().fireAt(kPlane, hex(6, 3));
    // The handlers hold a reference to the local muzzle list, so they must be removed before the
    // test ends.
    graph.eventManager.unsubscribe(scripting::EventId::StartMuzzleFlash, this);
    graph.eventManager.unsubscribe(scripting::EventId::Fire, this);

    const std::string t = std::to_string(turret) + " " + std::to_string(kPlane);
    EXPECT_EQ(muzzle, (std::vector<std::string> { "flash " + t, "fire " + t }));
    const engine::Vec2 way
        = graph.positionInfo.getPosition2D(kPlane) - graph.positionInfo.getPosition2D(kGun);
    const engine::Vec2 direction = way / way.length();
    const auto* turned = entities.get<components::FacingComponent>(turret);
    EXPECT_NEAR(turned->x, direction.x, 1e-5f);
    EXPECT_NEAR(turned->y, direction.y, 1e-5f);
    // Relative to a carrier facing east, forward being a quarter turn.
    const components::ChildLink& after = entities.get<components::ChildLinksComponent>(kGun)->links[0];
    // The child link holds the world direction turned by a quarter: (x, y) becomes (-y, x). A
    // target due east, (1, 0), would give (0, 1), which is straight ahead for this carrier.
    EXPECT_NEAR(after.f.x, -direction.y, 1e-4f);
    EXPECT_NEAR(after.f.y, direction.x, 1e-4f);
    EXPECT_TRUE(entities.get<components::ModelDrawComponent>(turret)->modelChanged);
    EXPECT_EQ(shots, std::vector<uint32_t> { kGun }) << "the carrier is the one that fires";
}
