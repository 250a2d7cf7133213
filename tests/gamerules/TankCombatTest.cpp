// Tank-era ranged fire between units on a flat map: the odds of one shot, what
// moves them (range, cover, crew, movement, flanks) and the dice of a resolution.
#include "gamerules/TankCombat.h"

#include "components/CoverComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/CombatFixture.h"
#include "gamerules/tables/Die.h"
#include "gamerules/tables/TankModifiers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

using components::TroopQuality;

namespace
{

// Fixture for single shots. Tests place units through the CombatFixture f, define a weapon with
// JSON fields, and read the odds from the TankCombat that evaluate returns.
class TankCombatTest : public ::testing::Test
{
protected:
    // The odds are fixed when the TankCombat is constructed. A test that changes a unit afterwards
    // has to call this again, as the test of the moving shooter does.
    gamerules::TankCombat evaluate(
        uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon)
    {
        return gamerules::TankCombat(attacker, defender, weapon, f.graph.mod, f.world(), f.entities,
            f.graph.mod.getTankModifiers(), f.graph.combatInfo, f.graph.positionInfo);
    }
    // Reads the amount from the mod's table, so expected values follow the data and are not
    // repeated in the tests.
    float amount(gamerules::TankModifierType type)
    {
        return f.graph.mod.getTankModifiers().get(static_cast<int32_t>(type)).amount;
    }

    testsupport::CombatFixture f;
};

// Effectiveness e at range 1 (no guaranteed hit), a tank of armour a in the open.
struct OddsCase {
    // Serves both as trace text and as the name of the weapon made for the case, so the names must
    // differ.
    const char* name;
    float effectiveness;
    float armour;
    // The shooter's strength, which is also its number of attacks.
    int32_t strength;
    float chance;
    // The chance per attack times the attacks, for example 1.55 x 2 = 3.1 expected losses.
    float expected;
};

// An Average crew attacks with two thirds of the effectiveness, and the chance follows from that
// value divided by the defence.
TEST_F(TankCombatTest, OddsFollowTheRatioOfAttackToDefence)
{
    // Two rows traced: 6.0 x 2/3 = 4 against 1 gives the ratio 4 and the chance 1.55. 0.15 x 2/3 =
    // 0.1 against 10 gives the ratio 0.01, whose chance is raised to the floor of 0.05.
    const OddsCase cases[] = {
        // 1.5 x 0.6666667 rounds to exactly 1.
        { "ratio 1", 1.5f, 1.0f, 1, 0.5155f, 0.5155f },
        { "ratio 4 exceeds one loss per attack", 6.0f, 1.0f, 2, 1.55f, 3.1f },
        { "defence 0.5 counts as 1", 1.5f, 0.5f, 1, 0.5155f, 0.5155f },
        { "defence 0 is a sure loss", 0.75f, 0.0f, 3, 1.0f, 3.0f },
        { "a weak attack still has 0.05", 0.15f, 10.0f, 1, 0.05f, 0.05f },
        { "no effectiveness, no chance", 0.0f, 1.0f, 4, 0.0f, 0.0f },
    };
    // Goes on counting across the cases, so no id is used again after its entity was destroyed.
    uint32_t id = 10;
    for (const OddsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = f.shooter(id++, f.hex(2, 5), c.strength);
        const uint32_t defender = id++;
        f.tank(defender, f.hex(3, 5), c.armour);
        // A guaranteed-hit range of 0 keeps the certain hit out of play at range 1, which would
        // otherwise hide the computed chance.
        const auto* gun = f.weapon(c.name,
            "\"byrangevsarmoured\": [" + std::to_string(c.effectiveness) + "], \"guaranteedhitrange\": 0");
        const gamerules::TankCombat combat = evaluate(attacker, defender, *gun);
        EXPECT_EQ(combat.getRange(), 1);
        EXPECT_EQ(combat.getAttacks(), c.strength);
        EXPECT_FLOAT_EQ(combat.getChancePerAttack(), c.chance);
        EXPECT_FLOAT_EQ(combat.getResult(), c.expected);
        // With no effectiveness there is no ratio, and -1 stands for that. The floor of 0.05 does
        // not apply either, so the chance is 0.
        if (c.effectiveness == 0) {
            EXPECT_EQ(combat.getRatio(), -1.0f);
        }
        // Both units leave the map because the next case uses the same two hexes.
        f.entities.destroyEntity(attacker, state::RemovalReason::Destroyed);
        f.entities.destroyEntity(defender, state::RemovalReason::Destroyed);
    }
}

TEST_F(TankCombatTest, AverageCrewInTheOpenFiresAtTwoThirdsOfEffectiveness)
{
    // Columns 2 and 4 of the same row put the target at range 2.
    const uint32_t attacker = f.shooter(1, f.hex(2, 5), 1);
    f.tank(2, f.hex(4, 5), 5.0f);
    // The list starts at range 1, so range 2 takes the second entry, 0.8. Three different values
    // expose a shift by one.
    const auto* gun = f.weapon("gun", "\"byrangevsarmoured\": [0.9, 0.8, 0.7]");
    const gamerules::TankCombat combat = evaluate(attacker, 2, *gun);
    EXPECT_EQ(combat.getRange(), 2);
    // Shows that the two thirds checked below belong to the basic rule and do not come from a
    // modifier.
    EXPECT_TRUE(combat.getAttackerModifiers().empty());
    EXPECT_TRUE(combat.getDefenderModifiers().empty());
    EXPECT_FLOAT_EQ(combat.getEffectiveness(), 0.8f);
    // The comparison is exact, so the expected value repeats the order of the calculation:
    // multiply as double, then round once to float. A product in float could differ in the last
    // bit.
    EXPECT_EQ(combat.getAttackValue(), static_cast<float>(static_cast<double>(0.8f) * 0.6666667));
    EXPECT_EQ(combat.getDefenceValue(), 5.0f);
}

// Sets up one influence at a time and checks which modifier is listed for which side, then what it
// does to the defence.
TEST_F(TankCombatTest, CrewQualityAndCoverAddTheirModifiers)
{
    struct Case {
        const char* name;
        TroopQuality quality;
        bool armoured;
        staticmodel::TerrainCover soft;
        staticmodel::TerrainCover hard;
        // A modifier type, or -1 when the side should have no modifier at all.
        int attackerModifier;
        int defenderModifier;
    };
    using staticmodel::TerrainCover;
    using T = gamerules::TankModifierType;
    // The same full soft cover appears against a soft and an armoured target. It must count for
    // the first and be ignored for the second.
    const Case cases[] = {
        { "elite crew", TroopQuality::Elite, true, TerrainCover::None, TerrainCover::None, int(T::Elite),
            -1 },
        { "levy crew", TroopQuality::Levy, true, TerrainCover::None, TerrainCover::None, int(T::Levy), -1 },
        { "soft cover vs soft target", TroopQuality::Average, false, TerrainCover::Full, TerrainCover::None,
            -1, int(T::FullCover) },
        { "soft cover ignored vs armour", TroopQuality::Average, true, TerrainCover::Full, TerrainCover::None,
            -1, -1 },
        { "hard cover vs armour", TroopQuality::Raw, true, TerrainCover::None, TerrainCover::Partial,
            int(T::Raw), int(T::PartialCover) },
    };
    uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = f.shooter(id++, f.hex(2, 8), 2, c.quality);
        const uint32_t defender = id++;
        f.tank(defender, f.hex(3, 8), 4.0f, 0, c.armoured);
        // Cover is an entity of its own that shares the defender's hex. It is not a component of
        // the defender.
        const uint32_t cover = f.unit(id++);
        f.place(cover, f.hex(3, 8));
        auto& coverComponent = f.add<components::CoverComponent>(cover);
        coverComponent.s = c.soft;
        coverComponent.h = c.hard;
        // Fills both tables with the same value, so the gun works alike against soft and armoured
        // targets and the cases differ by their modifiers alone.
        const auto* gun = f.weapon(c.name, R"("byrange": [2.0], "byrangevsarmoured": [2.0])");
        const gamerules::TankCombat combat = evaluate(attacker, defender, *gun);
        // Must stop the test on a mismatch, because the first element is read next.
        ASSERT_EQ(combat.getAttackerModifiers().size(), c.attackerModifier < 0 ? 0u : 1u);
        if (c.attackerModifier >= 0) {
            EXPECT_EQ(combat.getAttackerModifiers()[0]->type, c.attackerModifier);
        }
        ASSERT_EQ(combat.getDefenderModifiers().size(), c.defenderModifier < 0 ? 0u : 1u);
        // Stays 0 without a modifier, which leaves the expected defence at the plain armour of 4.
        float sumD = 0;
        if (c.defenderModifier >= 0) {
            EXPECT_EQ(combat.getDefenderModifiers()[0]->type, c.defenderModifier);
            sumD = amount(static_cast<T>(c.defenderModifier));
        }
        // The defence grows by the modifier's share of the armour: 4 x sum + 4, so a sum of 0.5
        // would give 6. fmaf rounds once, which the exact comparison depends on.
        EXPECT_EQ(combat.getDefenceValue(), std::fmaf(4.0f, sumD, 4.0f));
        // The cover has to go as well, or it would still lie on the hex in the next case.
        for (uint32_t e : { attacker, defender, cover })
            f.entities.destroyEntity(e, state::RemovalReason::Destroyed);
    }
}

// The sample mod's modifiers against one gun and one target, every crew in the
// open, in partial and in full cover. The gun is strong enough that none of the
// fifteen shots sits on the rule's 0.05 floor, so every step of cover or crew
// must show in the odds: cover lowers them, a better crew raises them, and no
// combination is certain or hopeless.
TEST_F(TankCombatTest, CoverAndCrewMoveTheOddsOfTheSampleModTheRightWay)
{
    using staticmodel::TerrainCover;
    // Ordered from worst to best, because the checks compare each crew with the one before it.
    const TroopQuality crews[] = { TroopQuality::Levy, TroopQuality::Raw, TroopQuality::Average,
        TroopQuality::Veteran, TroopQuality::Elite };
    // Ordered from least to most cover, for the same comparison between neighbours.
    const TerrainCover covers[] = { TerrainCover::None, TerrainCover::Partial, TerrainCover::Full };
    const char* crewNames[] = { "Levy", "Raw", "Average", "Veteran", "Elite" };
    const char* coverNames[] = { "open", "partial cover", "full cover" };
    const auto* gun
        = f.weapon("gun", R"("byrange": [9.0], "byrangevsarmoured": [9.0], "guaranteedhitrange": 0)");

    // Runs the whole grid for both kinds of target, since each uses a different table of the gun
    // and a different kind of cover.
    for (const bool armoured : { true, false }) {
        SCOPED_TRACE(armoured ? "armoured target" : "soft target");
        // Indexed by crew, then by cover. The grid is filled completely before anything is
        // compared.
        float chance[5][3] = {};
        // A grid uses 5 x 3 x 3 = 45 ids, so 200 to 244 and 300 to 344 do not overlap.
        uint32_t id = armoured ? 200 : 300;
        for (size_t q = 0; q < 5; ++q) {
            for (size_t c = 0; c < 3; ++c) {
                const uint32_t attacker = f.shooter(id++, f.hex(2, 8), 1, crews[q]);
                const uint32_t defender = id++;
                f.tank(defender, f.hex(3, 8), 4.0f, 0, armoured);
                const uint32_t cover = f.unit(id++);
                f.place(cover, f.hex(3, 8));
                auto& coverComponent = f.add<components::CoverComponent>(cover);
                (armoured ? coverComponent.h : coverComponent.s) = covers[c];
                // The evaluation is a temporary and just the number is kept, so the units can be
                // destroyed right after it.
                chance[q][c] = evaluate(attacker, defender, *gun).getChancePerAttack();
                for (uint32_t e : { attacker, defender, cover })
                    f.entities.destroyEntity(e, state::RemovalReason::Destroyed);
            }
        }
        for (size_t q = 0; q < 5; ++q) {
            for (size_t c = 0; c < 3; ++c) {
                SCOPED_TRACE(std::string(crewNames[q]) + " crew, target in " + coverNames[c]);
                // Checked before the comparisons below: two results resting on the floor would be
                // equal and hide a modifier that has no effect.
                EXPECT_GT(chance[q][c], 0.05f);
                EXPECT_LT(chance[q][c], 1.0f);
                // The open hex has no lighter cover to compare with, so the comparison starts at
                // the second column.
                if (c > 0) {
                    EXPECT_LT(chance[q][c], chance[q][c - 1]);
                }
                // Likewise the Levy crew has no worse one before it.
                if (q > 0) {
                    EXPECT_GT(chance[q][c], chance[q - 1][c]);
                }
            }
        }
        // An Average crew against a target in the open is the rule's even fight
        // (9 x 2/3 against 4 is above the ratio 1 that gives 0.5155).
        EXPECT_GT(chance[2][0], 0.5155f);
    }
}

// The sample's weapons against targets next to them, the shooter unmoved. Only
// what a weapon names as its guaranteed-hit range is certain: a weapon that names
// none would guarantee a loss at every range it reaches, so rifles would be sure
// to destroy a tank.
TEST_F(TankCombatTest, TheSampleWeaponsAreCertainOnlyWhereTheyNameIt)
{
    // One shot by a weapon of the sample. certain means that at least one loss is expected.
    struct Case {
        const char* weapon;
        bool armoured;
        int32_t range;
        bool certain;
    };
    uint32_t id = 400;
    // The rifle and the tank gun appear both at a range where a loss is certain and where it is
    // not, and the rifle also at range 1 against armour, where it must not be.
    for (const Case& c : { Case { "rifle", false, 1, true }, Case { "rifle", false, 2, false },
             Case { "rifle", true, 1, false }, Case { "tank-gun", true, 1, true },
             Case { "tank-gun", false, 2, false }, Case { "mortar", false, 3, false },
             Case { "light-flak", false, 1, false } }) {
        SCOPED_TRACE(std::string(c.weapon) + (c.armoured ? " at an armoured" : " at a soft")
            + " target at range " + std::to_string(c.range));
        const auto* weapon = f.graph.weaponSpecs.getRangedWeaponSpec(c.weapon);
        // The specs come from the sample's data by name, so a renamed weapon ends the test here
        // and not at the dereference below.
        ASSERT_NE(weapon, nullptr);
        // A strength of 1 gives one attack, so a result of 1 or more cannot come from adding up
        // several uncertain ones.
        const uint32_t attacker = f.shooter(id++, f.hex(2, 8), 1);
        const uint32_t defender = id++;
        // The column 2 + range puts the target at the wanted distance from the shooter in column
        // 2.
        f.tank(
            defender, f.hex(2 + c.range, 8), c.armoured ? 5.0f : 1.0f, c.armoured ? 3.0f : 1.0f, c.armoured);
        const gamerules::TankCombat combat = evaluate(attacker, defender, *weapon);
        if (c.certain)
            EXPECT_GE(combat.getResult(), 1.0f);
        else
            EXPECT_LT(combat.getResult(), 1.0f);
    }
}

// Evaluates a bomb and a gun from the same place at the same target, so the differences come from
// the airbomb flag.
TEST_F(TankCombatTest, AirBombAlwaysFiresAtRangeOneAndNeverFlanks)
{
    const uint32_t attacker = f.shooter(1, f.hex(2, 5), 1);
    // Front armour 4 and flank armour 1, so getArmour tells which of the two was hit. The distance
    // is four hexes.
    auto& defence = f.tank(2, f.hex(6, 5), 4.0f, 1.0f);
    defence.tr = true;
    // Facing away from the attacker: any other weapon would hit the flank.
    f.add<components::FacingComponent>(2).x = 1.0f;
    // Two entries are too few for the real distance of 4. An effectiveness of 3.0 shows that the
    // entry for range 1 was taken.
    const auto* bomb = f.weapon("bomb", R"("byrangevsarmoured": [3.0, 0.1])", R"("airbomb": true)");
    // The same value at all six ranges keeps the effectiveness equal to the bomb's, although the
    // gun fires at range 4.
    const auto* gun = f.weapon("gun", R"("byrangevsarmoured": [3.0, 3.0, 3.0, 3.0, 3.0, 3.0])");
    const gamerules::TankCombat bombing = evaluate(attacker, 2, *bomb);
    EXPECT_EQ(bombing.getRange(), 1);
    EXPECT_FLOAT_EQ(bombing.getEffectiveness(), 3.0f);
    EXPECT_EQ(bombing.getFlankAttack(), 0);
    // The front armour counts although the target faces away, whereas the gun below meets the
    // flank's 1.
    EXPECT_EQ(bombing.getArmour(), 4.0f);
    const gamerules::TankCombat shooting = evaluate(attacker, 2, *gun);
    EXPECT_EQ(shooting.getRange(), 4);
    EXPECT_EQ(shooting.getFlankAttack(), 1);
    EXPECT_EQ(shooting.getArmour(), 1.0f);
}

// Evaluates the same shot twice, before and after the shooter is marked as moved. Nothing else
// changes in between.
TEST_F(TankCombatTest, MoverLosesItsGuaranteedHitAndFiresWithItsMovingMultiplier)
{
    // Effectiveness is chosen so low that the plain odds rest on the floor, which makes the
    // guaranteed loss easy to tell from them.
    const auto* gun = f.weapon("gun", R"("byrangevsarmoured": [0.1, 0.1], "guaranteedhitrange": 2)");
    const uint32_t attacker = f.shooter(1, f.hex(2, 5), 4);
    auto& weapons = f.add<components::RangedWeaponComponent>(attacker);
    weapons.links.push_back({});
    // The link refers to the same spec that is passed to evaluate, so the values set on it belong
    // to this gun.
    weapons.links[0].weaponSpec = gun;
    weapons.links[0].masm = 0.5f;
    auto& mobility = f.add<components::MobilityComponent>(attacker);
    f.tank(2, f.hex(3, 5), 4.0f);

    const gamerules::TankCombat still = evaluate(attacker, 2, *gun);
    EXPECT_TRUE(still.isGuaranteedLoss());
    EXPECT_EQ(still.getAttacks(), 4);
    // One certain loss although the plain odds are low: 4 attacks at 0.05 would give just 0.2.
    EXPECT_EQ(still.getResult(), 1.0f);

    mobility.movedThisTurn = components::MovedThisTurn::Normal;
    const gamerules::TankCombat moved = evaluate(attacker, 2, *gun);
    EXPECT_FALSE(moved.isGuaranteedLoss());
    EXPECT_EQ(moved.getMoveMultiplier(), 0.5f);
    // The multiplier reduces the number of attacks: 4 x 0.5 = 2.
    EXPECT_EQ(moved.getAttacks(), 2);
    // 0.1 x 2/3 against 4 is a ratio of about 0.017, so the floor applies: 2 attacks x 0.05 = 0.1.
    EXPECT_FLOAT_EQ(moved.getResult(), 0.1f);
}

// Both evaluations pair one complete unit with one incomplete unit, so the warning can be traced
// to a single entity.
TEST_F(TankCombatTest, MissingComponentsWarnAndYieldNothing)
{
    const auto* gun = f.weapon("gun", R"("byrangevsarmoured": [2.0])");
    f.shooter(1, f.hex(2, 5), 1);
    // Unit 2 has a place on the map but nothing to defend with.
    f.unit(2);
    f.place(2, f.hex(3, 5));
    // Unit 3 is a bare unit without a place or the parts a shooter has.
    f.unit(3);
    f.tank(4, f.hex(3, 6), 1.0f);
    testsupport::LogCapture log;
    // The evaluation must yield 0 losses and go on, not stop the game.
    EXPECT_EQ(evaluate(1, 2, *gun).getResult(), 0.0f);
    EXPECT_TRUE(log.contains("Entity 2 lacks necessary components for defence"));
    EXPECT_EQ(evaluate(3, 4, *gun).getResult(), 0.0f);
    EXPECT_TRUE(log.contains("Entity 3 lacks necessary components for attack"));
}

// Two attacks at 1.55 against 5 strength points, from the first states of the
// die: draws 16807, 282475249 (U = 0.0000078, 0.1315: both hit) and, for the
// smoothing, 1622650073 (U = 0.7556): 4 rolled, m = (3.1 + 4) / 2 = 3.55 gives 3.
TEST_F(TankCombatTest, ResolutionRollsEachAttackThenSmooths)
{
    // One way of resolving the same shot, with the strength left and the number of draws it should
    // take.
    struct Case {
        const char* name;
        bool disableSmoothing;
        int32_t hitPointsAfter;
        int draws;
    };
    // Smoothing turns the 4 rolled losses into 3 and leaves 5 - 3 = 2, with one extra draw.
    // Without it the 4 stand: 5 - 4 = 1 after two draws.
    const Case cases[] = { { "smoothed", false, 2, 3 }, { "dls", true, 1, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture of its own for each case, because resolving changes both the target's strength
        // and the die.
        testsupport::CombatFixture g;
        const uint32_t attacker = g.shooter(1, g.hex(2, 5), 2);
        g.tank(2, g.hex(3, 5), 1.0f);
        g.unit(3);
        // The switch lives on the turn counter, so an entity carrying one has to exist for it to
        // be found.
        g.add<components::TurnCounterComponent>(3).disableLossSmoothing = c.disableSmoothing;
        const auto* gun = g.weapon("gun", R"("byrangevsarmoured": [6.0], "guaranteedhitrange": 0)");
        gamerules::Die& die = g.graph.die;
        // Fixes the start of the sequence, without which the expected losses could not be worked
        // out in advance.
        ASSERT_TRUE(die.setStateText("1"));
        // Both outputs start with values other than the expected ones, so the checks below fail if
        // resolve does not write them.
        int32_t flank = -1;
        bool unobserved = true;
        const bool destroyed = gamerules::TankCombat::resolve(attacker, 2, *gun, g.graph.mod, g.world(),
            g.entities, g.graph.mod.getTankModifiers(), g.graph.combatInfo, g.graph.positionInfo, flank,
            unobserved, die);
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(flank, 0);
        EXPECT_FALSE(unobserved);
        EXPECT_EQ(g.entities.get<components::HitPointsComponent>(2)->current, c.hitPointsAfter);
        // A second die in its default state is advanced by the expected number of draws. Equal
        // states then prove that resolve drew exactly that often, which keeps later rolls in step.
        gamerules::Die reference;
        for (int i = 0; i < c.draws; ++i)
            reference.next();
        EXPECT_EQ(die.getState(), reference.getState());
    }
}

// Three sure losses meet two strength points, so the result has to be limited.
TEST_F(TankCombatTest, ResolutionDestroysAtZeroAndNeverGoesBelow)
{
    const uint32_t attacker = f.shooter(1, f.hex(2, 5), 3);
    f.tank(2, f.hex(3, 5), 0.0f);
    // Lowers the target's strength below the number of attacks, so the losses exceed what is left.
    f.entities.get<components::HitPointsComponent>(2)->current = 2;
    const auto* gun = f.weapon("gun", R"("byrangevsarmoured": [1.0], "guaranteedhitrange": 0)");
    int32_t flank = 0;
    bool unobserved = false;
    // Defence 0: every attack is a sure loss, 3 against 2 strength points.
    EXPECT_TRUE(gamerules::TankCombat::resolve(attacker, 2, *gun, f.graph.mod, f.world(), f.entities,
        f.graph.mod.getTankModifiers(), f.graph.combatInfo, f.graph.positionInfo, flank, unobserved,
        f.graph.die));
    // 2 - 3 would be -1; the strength stops at 0, and the return value reports the destruction.
    EXPECT_EQ(f.entities.get<components::HitPointsComponent>(2)->current, 0);
}

} // namespace
