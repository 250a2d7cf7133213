// Which rules judge a shot, what the factory reports for it, the shared loss
// smoothing and the era's factory.
#include "gamerules/CombatFactory.h"

#include "ai/RangedAttackEvaluator.h"

#include "components/AncientDefenceComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/CombatFixture.h"
#include "gamerules/EraFactory.h"
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/TankCombat.h"
#include "gamerules/tables/Die.h"
#include "orders/CloseAttackFixture.h"
#include "support/LoadedMod.h"
#include "support/LogCapture.h"
#include "systems/SampleModVariant.h"

#include <gtest/gtest.h>
#include <typeinfo>

using gamerules::RangedRules;

namespace
{

// Checks how a shot is matched to its rules and what the factory reports for it. Components on the
// defender pick the rules, the factory's evaluate calls return the expected result and pass a
// no-loss chance back through a reference, and the computer player's evaluator feeds a planned
// firing hex into the same path. Evaluation must leave the game die alone while loss smoothing may
// draw from it, so the die's state is compared as well. The era tests cover how a mod's era text
// selects the concrete EraFactory.
TEST(CombatFactoryTest, RulesAreChosenByTheDefencesDefenderHas)
{
    struct Case {
        const char* name;
        bool tank, napoleonic, ancient, space;
        RangedRules rules;
    };
    // The first row pins the precedence: a defender with both tank and Napoleonic defence is
    // judged by the tank rules. An Ancient defence alone shares the Napoleonic rules.
    const Case cases[] = {
        { "tank and napoleonic", true, true, false, false, RangedRules::Tank },
        { "napoleonic", false, true, false, false, RangedRules::Napoleonic },
        { "ancient only", false, false, true, false, RangedRules::Napoleonic },
        { "space", false, false, false, true, RangedRules::Space },
        { "none", false, false, false, false, RangedRules::None },
    };
    testsupport::CombatFixture f;
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t defender = f.unit(id++);
        if (c.tank)
            f.add<components::TankDefenceComponent>(defender);
        if (c.napoleonic)
            f.add<components::NapoleonicDefenceComponent>(defender);
        if (c.ancient)
            f.add<components::AncientDefenceComponent>(defender);
        if (c.space)
            f.add<components::SpaceDefenceComponent>(defender);
        EXPECT_EQ(gamerules::chooseRangedRules(f.entities, f.graph.mod, defender), c.rules);
    }
}

TEST(CombatFactoryTest, EvaluationReadsTheTankRulesAndTheirNoLossChance)
{
    testsupport::CombatFixture f;
    gamerules::CombatFactory& factory = f.graph.combatFactory;
    const uint32_t attacker = f.shooter(1, f.hex(2, 5), 2);
    f.tank(2, f.hex(3, 5), 1.0f);
    f.unit(3);
    f.place(3, f.hex(4, 5));
    f.add<components::HitPointsComponent>(3).current = 1;
    const auto* gun = f.weapon("gun", R"("byrangevsarmoured": [1.5], "guaranteedhitrange": 0)");

    // 0.25 is a marker: finding 1.0 afterwards shows that the call wrote the argument, finding
    // 0.25 shows that it left it alone.
    float noLoss = 0.25f;
    EXPECT_FLOAT_EQ(factory.evaluateRangedAttack(attacker, attacker, 2, f.world(), *gun, 0, noLoss, nullptr),
        2 * 0.5155f);
    EXPECT_EQ(noLoss, 1.0f);

    // No defence at all: nothing, and the caller's value stays.
    noLoss = 0.25f;
    EXPECT_EQ(factory.evaluateRangedAttack(attacker, attacker, 3, f.world(), *gun, 0, noLoss, nullptr), 0.0f);
    EXPECT_EQ(noLoss, 0.25f);

    // The computer opponent judging the shot from further away.
    noLoss = 0.25f;
    // The attacker still stands on (2,5); the hex passed in decides the range, which becomes 2
    // while the gun's list has one entry, for range 1. The no-loss chance is still written,
    // because tank rules were found, unlike for unit 3.
    const float fromAfar = factory.evaluateRangedAttackForAI(attacker, attacker, 2, f.hexAt(f.hex(1, 5)),
        f.world(), *gun, 0, components::NapoleonicFormation::Line, nullptr, true, nullptr, noLoss, nullptr);
    EXPECT_EQ(fromAfar, 0.0f) << "no effectiveness at range 2";
    EXPECT_EQ(noLoss, 1.0f);
}

// Infantry firing muskets at a Napoleonic line: the factory reports what the
// Napoleonic rules expect, where the unit stands and from the planned hex.
TEST(CombatFactoryTest, EvaluationReadsTheNapoleonicRules)
{
    using components::NapoleonicFormation;
    testorders::CloseAttackFixture f;
    gamerules::CombatFactory& factory = f.graph.combatFactory;
    f.foot(1 + 10, testorders::kBlue, f.hex(4, 8));
    f.foot(1 + 20, testorders::kRed, f.hex(7, 8));
    const auto* musket = f.graph.weaponSpecs.getRangedWeaponSpec("musket");
    ASSERT_NE(musket, nullptr);
    struct Case {
        const char* name;
        int32_t from;
        NapoleonicFormation formation;
    };
    const Case cases[] = {
        { "range 3 in line", f.hex(4, 8), NapoleonicFormation::Line },
        { "range 2 in line", f.hex(5, 8), NapoleonicFormation::Line },
        { "range 1 in line", f.hex(6, 8), NapoleonicFormation::Line },
    };
    // Starting at zero makes the first row demand a positive value at range 3. Each later row must
    // beat the one before, so the rows have to stay ordered from far to near.
    float previous = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected value comes from the rules class itself, given the same hex and formation,
        // so this checks what the factory hands on. Retuning the musket's numbers leaves the
        // equality intact.
        const gamerules::NapoleonicCombat expected(11, 21, *musket, f.world(), f.entities, f.hexAt(c.from),
            f.graph.positionInfo.getHex(21), f.graph.mod, f.graph.combatInfo, f.graph.positionInfo,
            c.formation, true);
        ASSERT_TRUE(expected.isValid());
        float noLoss = 0.25f;
        const float value = factory.evaluateRangedAttackForAI(11, 11, 21, f.hexAt(c.from), f.world(), *musket,
            0, c.formation, nullptr, false, nullptr, noLoss, nullptr);
        EXPECT_FLOAT_EQ(value, expected.getResult());
        EXPECT_GT(value, previous) << "nearer is deadlier";
        EXPECT_EQ(noLoss, 1.0f);
        previous = value;
    }
    // The column's muskets are worth half the line's at range 1.
    float noLossInColumn = 0.25f;
    // Here previous holds the last row, the line's value at range 1, so both formations are
    // compared from the same hex. Only their order is asserted, not the ratio.
    const float inColumn = factory.evaluateRangedAttackForAI(11, 11, 21, f.hexAt(f.hex(6, 8)), f.world(),
        *musket, 0, NapoleonicFormation::Column, nullptr, false, nullptr, noLossInColumn, nullptr);
    EXPECT_GT(inColumn, 0.0f);
    EXPECT_LT(inColumn, previous);
    // Where it stands: the first case.
    const gamerules::NapoleonicCombat here(
        11, 21, *musket, f.world(), f.entities, f.graph.mod, f.graph.combatInfo, f.graph.positionInfo);
    float noLoss = 0.25f;
    // No hex was passed to this constructor, so the range follows from where the units are placed,
    // (4,8) and (7,8). Asking for a positive value keeps the equality below from passing on two
    // zeros.
    EXPECT_GT(here.getResult(), 0.0f);
    EXPECT_FLOAT_EQ(
        factory.evaluateRangedAttack(11, 11, 21, f.world(), *musket, 0, noLoss, nullptr), here.getResult());
    EXPECT_EQ(noLoss, 1.0f);
}

TEST(CombatFactoryTest, TheComputerPlayersEvaluatorJudgesFromTheFiringHex)
{
    testsupport::CombatFixture f;
    const uint32_t attacker = f.shooter(1, f.hex(2, 5), 2);
    f.tank(2, f.hex(4, 5), 1.0f);
    const auto* gun = f.weapon("gun", R"("byrangevsarmoured": [1.5], "guaranteedhitrange": 0)");
    const ai::AICache::RangedAttackEvaluator evaluate
        = ai::makeRangedAttackEvaluator(f.graph.combatFactory, f.world());
    // Out of range where it stands, next to the target from the hex it would fire from.
    EXPECT_EQ(evaluate(attacker, components::NapoleonicFormation::Line, 2, f.hex(2, 5), *gun, 0), 0.0f);
    // From (3,5) the target on (4,5) is at range 1, with the same strength, armour and gun as in
    // the tank test above, hence the same number.
    EXPECT_FLOAT_EQ(
        evaluate(attacker, components::NapoleonicFormation::Line, 2, f.hex(3, 5), *gun, 0), 2 * 0.5155f);
}

TEST(CombatFactoryTest, EvaluationDrawsNothingFromTheDie)
{
    testsupport::CombatFixture f;
    const uint32_t attacker = f.shooter(1, f.hex(2, 5), 3);
    f.tank(2, f.hex(3, 5), 1.0f);
    const auto* gun = f.weapon("gun", R"("byrangevsarmoured": [2.5])");
    // A draw replaces the state, so a known one set beforehand exposes it. Saved games and network
    // turns carry this state, and an evaluation that drew would change the rolls that follow.
    ASSERT_TRUE(f.graph.die.setStateText("12345"));
    float noLoss = 1.0f;
    EXPECT_GT(f.graph.combatFactory.evaluateRangedAttack(
                  attacker, attacker, 2, f.world(), *gun, 0, noLoss, nullptr),
        0.0f);
    EXPECT_EQ(f.graph.die.getState(), 12345u);
}

// Smoothing 3 rolled losses against 1.2 expected. From state 1 the draw is
// 16807 (U = 0.0000078), from state 16807 it is 282475249 (U = 0.1315).
TEST(CombatFactoryTest, LossSmoothingRoundsTheMeanOfRolledAndExpected)
{
    struct Case {
        const char* name;
        bool disabled;
        const char* state;
        int32_t losses;
        uint32_t stateAfter;
    };
    // The mean is (3 + 1.2) / 2 = 2.1. Its whole part 2 is kept and its fraction 0.1 is the chance
    // of one more, so over many draws the average stays 2 * 0.9 + 3 * 0.1 = 2.1.
    const Case cases[] = {
        { "dls keeps the roll, no draw", true, "1", 3, 1u },
        { "m 2.1, U below 0.1", false, "1", 3, 16807u },
        { "m 2.1, U above 0.1", false, "16807", 2, 282475249u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gamerules::Die die;
        ASSERT_TRUE(die.setStateText(c.state));
        EXPECT_EQ(gamerules::smoothLosses(3, 1.2f, c.disabled, die), c.losses);
        EXPECT_EQ(die.getState(), c.stateAfter);
    }
}

TEST(CombatFactoryTest, EraChoosesTheFactory)
{
    struct Case {
        const char* era;
        // A type_info cannot be copied, so the case holds a reference; the object a typeid
        // expression names lives until the program ends.
        const std::type_info& factory;
        bool warns;
    };
    // Several eras share a factory. An unknown era is not refused: it falls back to the tank
    // factory and logs a warning.
    const Case cases[] = {
        { "Ancient", typeid(gamerules::AncientEraFactory), false },
        { "Renaissance", typeid(gamerules::AncientEraFactory), false },
        { "Napoleonic", typeid(gamerules::NapoleonicEraFactory), false },
        { "ACW", typeid(gamerules::NapoleonicEraFactory), false },
        { "WW2", typeid(gamerules::TankEraFactory), false },
        { "Space", typeid(gamerules::SpaceEraFactory), false },
        { "Modern", typeid(gamerules::SpaceEraFactory), false },
        { "Medieval", typeid(gamerules::TankEraFactory), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.era);
        testsupport::LoadedMod mod(testsupport::modWith(std::string(R"({"era": ")") + c.era + "\"}"));
        testsupport::LogCapture log;
        const std::unique_ptr<gamerules::EraFactory> factory = gamerules::makeEraFactory(*mod);
        ASSERT_NE(factory, nullptr);
        // On a reference to a polymorphic object typeid gives the dynamic type; applied to factory
        // itself it would name the unique_ptr.
        const gamerules::EraFactory& made = *factory;
        EXPECT_EQ(typeid(made), c.factory);
        EXPECT_EQ(log.contains("Unsupported era Medieval"), c.warns);
    }
}

TEST(CombatFactoryTest, TheSampleAsAMedievalModWarnsAndKeepsTheTankRules)
{
    // Declared before the mod variant, so its lifetime spans the loading as well as the call
    // below.
    testsupport::LogCapture log;
    testsupport::SampleModVariant medieval("combat/mod-medieval.json");
    const std::unique_ptr<gamerules::EraFactory> factory = gamerules::makeEraFactory(medieval.graph().mod);
    ASSERT_NE(factory, nullptr);
    const gamerules::EraFactory& made = *factory;
    EXPECT_EQ(typeid(made), typeid(gamerules::TankEraFactory));
    EXPECT_TRUE(log.contains("Unsupported era Medieval"));
}

} // namespace
