// The close weapon system on the Napoleonic test mod: the announcements, the
// close combats it resolves by the defender's rules, the units it destroys and
// the minefields that strike the units entering them.
#include "systems/CloseWeaponSystem.h"

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/tables/Die.h"
#include "support/NapoleonicMod.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using scripting::EventId;

constexpr uint32_t kAttacker = 10;
constexpr uint32_t kDefender = 20;
constexpr uint32_t kField = 40;

// Runs the close weapon system alone: tests put entities on the map, push entries straight into
// the behaviour tree system's queues, call run() once and compare what the listeners recorded with
// the state left behind. Nothing here orders or moves a unit.
class CloseWeaponSystemTest : public ::testing::Test
{
protected:
    explicit CloseWeaponSystemTest(const std::string& patch = "")
        : f(12, 12, {}, patch)
    {
        f.graph.closeWeaponSystem.scenarioLoaded(f.world());
        // The two listeners are registered under different keys, this and &destroyed, so that the
        // destructor can remove each one by its own key.
        f.graph.eventManager.addListener(
            [this](const scripting::EventData& event) { raised.push_back(event.type); }, this);
        f.graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                // The event type has to be tested before the cast, because static_cast does not
                // check that the event really is of that argument type.
                if (event.type == EventId::EntityDestroyed)
                    destroyed.push_back(static_cast<const scripting::EventArgsUU&>(event).arg0);
                if (event.type == EventId::Hit)
                    hits.push_back(static_cast<const scripting::EventArgsHit&>(event).deltaStrength);
            },
            &destroyed);
    }
    ~CloseWeaponSystemTest() override
    {
        // Both lambdas write into this fixture's vectors. Those are declared after f and so die
        // before it, which means the listeners must be gone before the members are torn down.
        f.graph.eventManager.removeListener(this);
        f.graph.eventManager.removeListener(&destroyed);
    }
    // Only queues the fight. Nothing is resolved until run() updates the system, so a test can
    // still set the die or clear its records in between.
    void attack(uint32_t attacker, uint32_t defender)
    {
        f.graph.behaviourTreeSystem.getCloseAttackQueue().push({ attacker, defender, nullptr });
    }
    void run() { f.graph.closeWeaponSystem.update(false, 1.0f); }
    // Puts the field on hex (4, 3), where the tests also place the defender. The id is fixed, so a
    // test needing a second field must destroy the first.
    uint32_t minefield(uint32_t side)
    {
        f.unit(kField);
        f.place(kField, f.hex(4, 3));
        f.add<components::AllegianceComponent>(kField).side = side;
        f.add<components::CloseWeaponComponent>(kField).weaponSpec
            = f.graph.weaponSpecs.getCloseWeaponSpec("minefield");
        // Starts out false, so that a true value after run() can only come from the field having
        // been struck off its side.
        f.add<components::StaticDrawComponent>(kField).changed = false;
        return kField;
    }

    testsupport::NapoleonicRules f;
    std::vector<EventId> raised;
    std::vector<uint32_t> destroyed;
    std::vector<int> hits;
};

TEST_F(CloseWeaponSystemTest, AnnouncesCloseAttacksButNotMinefields)
{
    f.infantry(kAttacker, 0, f.hex(3, 3));
    f.infantry(kDefender, 1, f.hex(4, 3));
    minefield(0);
    auto& notices = f.graph.behaviourTreeSystem.getCloseAnnouncementQueue();
    notices.push({ kAttacker, kDefender, nullptr });
    notices.push({ kField, kDefender, nullptr });
    // No entity has id 99. Of the three notices only the first may raise PreFire, yet all three
    // must leave the queue.
    notices.push({ 99, kDefender, nullptr });
    raised.clear();
    run();
    EXPECT_EQ(raised, std::vector<EventId> { EventId::PreFire });
    EXPECT_EQ(notices.count(), 0u);
}

// A minefield rolls one D6 per strength point of the victim; 5 and 6 cost a point.
TEST_F(CloseWeaponSystemTest, MinefieldRollsPerStrengthPointAndLosesItsSide)
{
    for (const char* seed : { "5", "8080", "424242" }) {
        SCOPED_TRACE(seed);
        hits.clear();
        f.infantry(kDefender, 1, f.hex(4, 3), components::NapoleonicFormation::Line, 6);
        minefield(0);
        ASSERT_TRUE(f.graph.die.setStateText(seed));
        // The twin starts from the same state as the game's die and so foretells its rolls. Rolls
        // of 2, 5, 6, 1, 3, 5 would cost three points: the defender is left with 3 and the one Hit
        // event carries -3.
        gamerules::Die twin;
        ASSERT_TRUE(twin.setStateText(seed));
        int losses = 0;
        for (int i = 0; i < 6; ++i)
            losses += twin.rollD6() >= 5 ? 1 : 0;
        attack(kField, kDefender);
        run();
        // Equal states show that the system drew as many rolls as the twin, not just that the
        // losses agree.
        EXPECT_EQ(f.graph.die.getState(), twin.getState());
        // With all six points lost the defender no longer exists, and there are no hit points to
        // read.
        if (losses < 6) {
            ASSERT_TRUE(f.entities.exists(kDefender));
            EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kDefender)->current, 6 - losses);
        }
        // The losses come as one summed event, not one per roll, and a strike without loss is
        // still reported, as 0.
        EXPECT_EQ(hits, std::vector<int> { -losses });
        EXPECT_EQ(f.entities.get<components::AllegianceComponent>(kField), nullptr);
        EXPECT_TRUE(f.entities.get<components::StaticDrawComponent>(kField)->changed);
        // The next seed uses the same two ids, so both entities have to go first.
        f.entities.destroyEntity(kField, state::RemovalReason::RuleRemoved);
        if (f.entities.exists(kDefender))
            f.entities.destroyEntity(kDefender, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(CloseWeaponSystemTest, AVehicleTakesASingleRollAndTheLastPointDestroys)
{
    f.infantry(kDefender, 1, f.hex(4, 3), components::NapoleonicFormation::Line, 1);
    f.add<components::SpaceDefenceComponent>(kDefender).uhp = true;
    minefield(0);
    // Find a draw that rolls a 5 or 6.
    uint32_t seed = 1;
    for (;; ++seed) {
        gamerules::Die probe;
        ASSERT_TRUE(probe.setStateText(std::to_string(seed)));
        if (probe.rollD6() >= 5)
            break;
    }
    // The search only rolled probes, so the game's die is set here to the state whose first roll
    // is known to be 5 or 6.
    ASSERT_TRUE(f.graph.die.setStateText(std::to_string(seed)));
    gamerules::Die twin;
    ASSERT_TRUE(twin.setStateText(std::to_string(seed)));
    // Moves the twin on by one roll, so the comparison below holds if the system rolled once.
    twin.rollD6();
    attack(kField, kDefender);
    run();
    EXPECT_EQ(f.graph.die.getState(), twin.getState());
    EXPECT_EQ(destroyed, std::vector<uint32_t> { kDefender });
}

TEST_F(CloseWeaponSystemTest, AFriendlyUnitLeavesTheFieldItsSide)
{
    f.infantry(kDefender, 0, f.hex(4, 3), components::NapoleonicFormation::Line, 3);
    minefield(0);
    attack(kField, kDefender);
    run();
    EXPECT_NE(f.entities.get<components::AllegianceComponent>(kField), nullptr);
    EXPECT_FALSE(f.entities.get<components::StaticDrawComponent>(kField)->changed);
}

TEST_F(CloseWeaponSystemTest, BothSidesMayFallDefenderFirst)
{
    // Strength 1 against strength 1, five chances in twelve each: some seed fells both.
    f.unit(3);
    f.add<components::TurnCounterComponent>(3).disableLossSmoothing = true;
    bool both = false;
    for (uint32_t seed = 1; seed < 400 && !both; ++seed) {
        destroyed.clear();
        // Each seed gets its own pair of ids: seed 1 gives 102 and 103, seed 2 gives 104 and 105.
        const uint32_t attacker = 100 + 2 * seed;
        const uint32_t defender = attacker + 1;
        f.infantry(attacker, 0, f.hex(3, 3), components::NapoleonicFormation::Line, 1);
        f.infantry(defender, 1, f.hex(4, 3), components::NapoleonicFormation::Line, 1);
        ASSERT_TRUE(f.graph.die.setStateText(std::to_string(seed)));
        attack(attacker, defender);
        run();
        if (destroyed.size() == 2) {
            both = true;
            // The vector keeps the order of the events, so this checks that the defender falls
            // first as well as that both fall.
            EXPECT_EQ(destroyed, (std::vector<uint32_t> { defender, attacker }));
        }
        // A survivor would otherwise still stand on the hex that the next pair is placed on.
        for (uint32_t id : { attacker, defender })
            if (f.entities.exists(id))
                f.entities.destroyEntity(id, state::RemovalReason::RuleRemoved);
    }
    EXPECT_TRUE(both);
}

TEST_F(CloseWeaponSystemTest, ATankDefenderIsNotFoughtButCautionEnds)
{
    f.infantry(kAttacker, 0, f.hex(3, 3));
    f.unit(kDefender);
    f.place(kDefender, f.hex(4, 3));
    f.add<components::HitPointsComponent>(kDefender).current = 3;
    f.add<components::TankDefenceComponent>(kDefender);
    f.add<components::BuffComponent>(kAttacker).addBuff(
        static_cast<int32_t>(components::BuffType::Cautious), 1);
    // An unchanged state after run() shows that no die was rolled for this pair.
    const uint32_t before = f.graph.die.getState();
    attack(kAttacker, kDefender);
    // Drops the events of the set-up, so that BuffRemoved must be the only one the update raises.
    raised.clear();
    run();
    EXPECT_EQ(f.graph.die.getState(), before);
    EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kDefender)->current, 3);
    EXPECT_FALSE(f.entities.get<components::BuffComponent>(kAttacker)->hasBuff(
        static_cast<int32_t>(components::BuffType::Cautious)));
    EXPECT_EQ(raised, std::vector<EventId> { EventId::BuffRemoved });
    EXPECT_EQ(f.graph.behaviourTreeSystem.getCloseAttackQueue().count(), 0u);
}

// Passes a patch to the base fixture so that its tests run under the action point rules. The tests
// of the base class are not repeated here.
class CloseWeaponSystemActionPointsTest : public CloseWeaponSystemTest
{
protected:
    CloseWeaponSystemActionPointsTest()
        : CloseWeaponSystemTest("mods/napoleonic/mod-action-points.json")
    {
    }
};

TEST_F(CloseWeaponSystemActionPointsTest, MoraleDecidesWhoIsDestroyed)
{
    f.infantry(kAttacker, 0, f.hex(3, 3));
    f.infantry(kDefender, 1, f.hex(4, 3), components::NapoleonicFormation::Line, 8);
    // Strength 8 would survive a few lost points. With its morale at 0 the defender is destroyed
    // all the same, and the attacker is not.
    f.add<components::MoralePointsComponent>(kDefender).current = 0;
    attack(kAttacker, kDefender);
    run();
    EXPECT_EQ(destroyed, std::vector<uint32_t> { kDefender });
}

} // namespace
