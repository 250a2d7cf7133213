// The attack plan steps: which melee or charge is worth it and when weak play
// settles for less, the action-point shot, the best ranged attack, real attacks
// on a hex before smoke, holding back the last anti-armour rounds, and moving to
// a clearly better firing hex.
#include "ai/AICache.h"
#include "ai/AIRandom.h"
#include "ai/AttackHex.h"
#include "ai/CloseAttack.h"
#include "ai/ConserveAmmo.h"
#include "ai/PlanStepFixture.h"
#include "ai/PositionForBetterAttack.h"
#include "ai/RangedAttack.h"
#include "components/AIComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/InventoryComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/VisionComponent.h"
#include "support/NapoleonicMod.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace
{

using testai::PlanStepFixture;
using Wanted = std::vector<size_t>;

constexpr uint32_t kUnit = 10;
constexpr uint32_t kTarget = 20;

// A seed whose first draw passes (or fails) the even chance of the action-point shot.
uint64_t seedWhoseFirstDraw(bool passes)
{
    // The loop has no upper bound and ends at the first seed whose opening draw lands on the
    // requested side of 50. A draw passes when its remainder by 100 is 50 or more, so 150 passes
    // and 149 fails. The result describes the first draw only, so the generator given to a step
    // must be freshly built from the seed.
    for (uint64_t seed = 1;; ++seed)
        if ((ai::AIRandom(seed).draw() % 100 >= 50) == passes)
            return seed;
}

// Base for the tests of the attack steps: one unit and one enemy, to which a test adds candidate
// orders before running a step over them. Expected results are positions in the candidate list,
// counted from 0 in the order in which the helpers were called. Inserting or reordering a helper
// call therefore changes the numbers a test has to expect.
class AttackStepsTest : public ::testing::Test, protected PlanStepFixture
{
protected:
    AttackStepsTest()
    {
        soldier(kUnit, kPlayer, hex(5, 5));
        soldier(kTarget, kEnemy, hex(8, 5));
    }
    void difficulty(components::AIDifficulty level)
    {
        // The level is kept on the side's record, not on the unit. Tests change it between two
        // runs of the same step object and expect the second run to follow the new level.
        component<components::SideComponent>(kPlayer).aiDifficulty = level;
    }

    // GoogleTest builds a new fixture for each test, so the stream restarts from seed 5 and does
    // not depend on which tests ran before.
    ai::AIRandom random { 5 };
};

TEST_F(AttackStepsTest, CloseAttackWantsTheLargestDefenderLossAmongWorthwhileExchanges)
{
    // The ratio of dealt to taken loss only admits an exchange; the dealt loss ranks it. The
    // ratios are 2.0, 15 and 3.6, so the first candidate has the poorest ratio, yet it wins
    // because 2.0 is the largest loss dealt.
    melee(kUnit, kTarget, 2.0f, 1.0f);
    melee(kUnit, kTarget, 1.5f, 0.1f);
    charge(kUnit, kTarget, 1.8f, 0.5f);
    move(kUnit, hex(5, 5));
    ai::CloseAttack step(entities, graph.mod, random);
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 0 });
    EXPECT_EQ(step.name(), "close attack");
}

TEST_F(AttackStepsTest, CloseAttackRatioThresholdsByStanceAndMode)
{
    struct Case {
        const char* what;
        float dealt;
        float taken;
        components::AIStance stance;
        int32_t fanaticism;
        components::AIDifficulty level;
        bool chosen;
    };
    using components::AIDifficulty;
    using components::AIStance;
    // The rows pin the two limits on dealt divided by taken: 1.001 normally, 0.1 for fanatics and
    // casual play. A ratio of 0.2 lies between them, so the same exchange changes sides with
    // stance, fanaticism or level. With no own loss there is no ratio, and 0.001 dealt is enough
    // even on Hard. In the last two rows 0.00005 counts as no loss: the first of them has a ratio
    // of 1, which would clear the fanatic's 0.1, and is still refused.
    const Case cases[] = {
        { "exactly 1.001 is not enough", 1.001f, 1.0f, AIStance::Default, 0, AIDifficulty::Hard, false },
        { "just above 1.001", 1.002f, 1.0f, AIStance::Default, 0, AIDifficulty::Hard, true },
        { "a defensive unit is no fanatic", 0.2f, 1.0f, AIStance::Defensive, 0, AIDifficulty::Hard, false },
        { "a fanatic accepts above 0.1", 0.2f, 1.0f, AIStance::Fanatical, 0, AIDifficulty::Hard, true },
        { "a fanatic not at 0.1", 0.1f, 1.0f, AIStance::Fanatical, 0, AIDifficulty::Hard, false },
        { "ancient fanaticism counts", 0.2f, 1.0f, AIStance::Default, 1, AIDifficulty::Hard, true },
        { "casual play accepts above 0.1", 0.2f, 1.0f, AIStance::Default, 0, AIDifficulty::Casual, true },
        { "no own loss: the defender's loss alone", 0.001f, 0.0f, AIStance::Default, 0, AIDifficulty::Hard,
            true },
        { "no loss on either side", 0.00005f, 0.00005f, AIStance::Fanatical, 0, AIDifficulty::Hard, false },
        { "no loss on either side, weak", 0.00005f, 0.0f, AIStance::Default, 0, AIDifficulty::Casual, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records are taken off and added again so that a case starts from default records
        // and inherits neither stance nor fanaticism from the row before it.
        entities.removeComponent(kUnit, components::ComponentType::AI);
        entities.removeComponent(kUnit, components::ComponentType::AncientDefence);
        add<components::AIComponent>(kUnit).stance = c.stance;
        add<components::AncientDefenceComponent>(kUnit).fanaticism = c.fanaticism;
        difficulty(c.level);
        candidates.clear();
        // The move takes position 0, so a chosen melee must show up as 1 and the step must have
        // passed over an order that is no close attack.
        move(kUnit, hex(5, 5));
        melee(kUnit, kTarget, c.dealt, c.taken);
        ai::CloseAttack step(entities, graph.mod, random);
        EXPECT_EQ(wanted(run(step, kUnit)), c.chosen ? Wanted { 1 } : Wanted {});
    }
}

TEST_F(AttackStepsTest, CloseAttackNeverRisksTheUnitsWholeStrength)
{
    add<components::AIComponent>(kUnit).stance = components::AIStance::Fanatical;
    // The ratio alone would admit both blows for a fanatic: 4.0 / 5.0 is 0.8 and 3.0 / 4.9 is
    // about 0.61, both above 0.1. The first also deals more, so only the limit on the unit's own
    // loss can make the second one win. A loss equal to the hit points is already too much.
    melee(kUnit, kTarget, 4.0f, 5.0f); // the unit's 5 hit points
    melee(kUnit, kTarget, 3.0f, 4.9f);
    ai::CloseAttack step(entities, graph.mod, random);
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 1 });

    // Without a HitPoints record the unit counts 10.
    entities.removeComponent(kUnit, components::ComponentType::HitPoints);
    candidates.clear();
    // The same boundary with the fallback of 10: losing 9.9 is accepted, while losing exactly 10.0
    // is refused although that blow deals more.
    melee(kUnit, kTarget, 4.0f, 9.9f);
    melee(kUnit, kTarget, 5.0f, 10.0f);
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 0 });
}

TEST_F(AttackStepsTest, WeakCloseAttackTakesTheSmallestAcceptableBlowAndNoShot)
{
    // Casual play lowers the ratio limit to 0.1 and turns the ranking round, so the smallest dealt
    // loss wins. Positions 2 and 3 both deal 0.5 and the earlier one is kept. Position 4 deals
    // less, but 0.3 / 9.0 is about 0.03 and misses even the low limit. The shot at position 0 is
    // above 0.5 and still has to be passed over.
    difficulty(components::AIDifficulty::Casual);
    ranged(kUnit, kTarget, 0.9f);
    melee(kUnit, kTarget, 3.0f, 1.0f);
    charge(kUnit, kTarget, 0.5f, 0.1f);
    melee(kUnit, kTarget, 0.5f, 0.2f); // as small, found later
    melee(kUnit, kTarget, 0.3f, 9.0f); // smaller, but not worth it even weakly
    ai::CloseAttack step(entities, graph.mod, random);
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 2 });
}

TEST_F(AttackStepsTest, WithActionPointsACheapTellingShotIsTakenOnAnEvenDraw)
{
    const staticmodel::Mod& points = graph.mod;
    testsupport::NapoleonicMod plainMod;
    const staticmodel::Mod& plain = plainMod.graph().mod;
    // The two assertions guard the premise of the test: the blocks below differ in meaning only if
    // one mod has action points and the other has none.
    ASSERT_TRUE(points.usesActionPoints());
    ASSERT_FALSE(plain.usesActionPoints());
    melee(kUnit, kTarget, 2.0f, 1.0f);
    // The limit is strict, so this shot does not qualify and must not use up a draw. If it did,
    // the prepared first draw would be spent before the 0.6 shot is looked at.
    ranged(kUnit, kTarget, 0.5f); // not above 0.5
    ranged(kUnit, kTarget, 0.6f);
    melee(kUnit, kTarget, 3.0f, 1.0f);
    {
        // Each block builds its own generator because the step consumes draws; a shared one would
        // no longer be at the draw the seed was chosen for. Here the shot is taken even though the
        // melee after it deals 3.0.
        ai::AIRandom passing(seedWhoseFirstDraw(true));
        ai::CloseAttack step(entities, points, passing);
        EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 2 });
    }
    {
        ai::AIRandom failing(seedWhoseFirstDraw(false));
        ai::CloseAttack step(entities, points, failing);
        EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 3 }) << "a failed draw goes on scanning";
    }
    {
        // The draw would pass here, so the missing action points are the only reason left for
        // ignoring the 0.6 shot. The largest melee, at position 3, wins instead.
        ai::AIRandom passing(seedWhoseFirstDraw(true));
        ai::CloseAttack step(entities, plain, passing);
        EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 3 }) << "without action points no shot is considered";
    }
}

TEST_F(AttackStepsTest, RangedAttackWantsTheBestShotAndWeakPlayTheFeeblest)
{
    // The move occupies position 0, so the shots are 1 to 5. The two best (0.7) and the two
    // feeblest (0.2) come in pairs to pin the tie rule: the earlier of equal shots is wanted,
    // which gives 2 for normal play and 4 for casual play.
    move(kUnit, hex(5, 5));
    ranged(kUnit, kTarget, 0.4f);
    ranged(kUnit, kTarget, 0.7f);
    ranged(kUnit, kTarget, 0.7f);
    ranged(kUnit, kTarget, 0.2f);
    ranged(kUnit, kTarget, 0.2f);
    ai::RangedAttack step(entities, graph.positionInfo, random);
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 2 });
    EXPECT_EQ(step.name(), "ranged attack");
    difficulty(components::AIDifficulty::Casual);
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 4 });

    difficulty(components::AIDifficulty::Hard);
    candidates.clear();
    ranged(kUnit, kTarget, 0.0f);
    ranged(kUnit, kTarget, 0.0f);
    // The whole score list is compared, which shows that both shots get exactly 0 and not merely
    // that none is wanted.
    EXPECT_EQ(run(step, kUnit), (std::vector<float> { 0.0f, 0.0f })) << "worthless shots are not wanted";
    difficulty(components::AIDifficulty::Casual);
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 0 }) << "weak play shoots even so";
}

TEST_F(AttackStepsTest, AttackHexWantsTheFirstRealAttackNotSmoke)
{
    ai::AttackHex step(entities, graph.positionInfo);
    // The last argument marks smoke. Smoke comes first and a move second, so position 2 is the
    // first real attack, and the equally real one at position 3 must lose to it.
    attackHex(kUnit, hex(8, 5), true);
    move(kUnit, hex(5, 5));
    attackHex(kUnit, hex(8, 5), false);
    attackHex(kUnit, hex(8, 6), false);
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted { 2 });
    // Cutting from position 2 onward leaves only the smoke and the move.
    candidates.erase(candidates.begin() + 2, candidates.end());
    EXPECT_EQ(wanted(run(step, kUnit)), Wanted {}) << "smoke alone is not wanted";
    EXPECT_EQ(step.name(), "attack hex");
}

TEST_F(AttackStepsTest, ConserveAmmoHoldsBackTheLastAntiArmourRoundsFromSoftTargets)
{
    const staticmodel::RangedWeaponSpec* rocket = weapon("anti-tank-rocket");
    const staticmodel::RangedWeaponSpec* carbine = weapon("carbine");
    const staticmodel::RangedWeaponSpec* gun = weapon("field-gun");
    ASSERT_EQ(rocket->getSharedAmmo(), "rocket");
    // The three targets cover the cases the step tells apart: a record saying unarmoured, a record
    // saying armoured, and no record. Only the first makes it hold rounds back.
    add<components::SpaceDefenceComponent>(kTarget).armoured = false;
    soldier(21, kEnemy, hex(8, 6));
    add<components::SpaceDefenceComponent>(21).armoured = true;
    soldier(22, kEnemy, hex(8, 7)); // no SpaceDefence record

    struct Case {
        const char* what;
        std::optional<int32_t> rockets; // none: no Inventory record
        uint32_t target;
        const staticmodel::RangedWeaponSpec* spec;
        float expected;
    };
    // A shot is held back only when several conditions meet: a weapon that is better against
    // armour, limited ammunition, an unarmoured target and at most three rounds left. The first
    // four rows vary the rounds, and the others break one of the remaining conditions while a
    // single rocket is left. A score of -1 lets the shot go and 0 holds it back.
    const Case cases[] = {
        { "four left: the shot may go", 4, kTarget, rocket, -1.0f },
        { "three left: held back", 3, kTarget, rocket, 0.0f },
        { "none left", 0, kTarget, rocket, 0.0f },
        { "no inventory", std::nullopt, kTarget, rocket, 0.0f },
        { "an armoured target is what the rounds are for", 1, 21, rocket, -1.0f },
        { "a target outside the space rules", 1, 22, rocket, -1.0f },
        { "unlimited ammunition", 1, kTarget, carbine, -1.0f },
        { "no better against armour", 1, kTarget, gun, -1.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entities.removeComponent(kUnit, components::ComponentType::Inventory);
        // The rockets are stored under the shared name, with 9 more under the weapon's own name as
        // a decoy. A step that counted by the weapon's name would find 9 and let the shots with 3
        // and 0 rockets go.
        if (c.rockets)
            add<components::InventoryComponent>(kUnit).ammunition
                = { { "rocket", *c.rockets }, { "anti-tank-rocket", 9 } };
        candidates.clear();
        // The move is expected to score -1 in every case: the step withholds its wish only from
        // the shots it wants to save and leaves other orders alone.
        move(kUnit, hex(5, 6));
        ranged(kUnit, c.target, 0.5f, c.spec);
        ai::ConserveAmmo step(entities);
        EXPECT_EQ(run(step, kUnit), (std::vector<float> { -1.0f, c.expected }));
    }
}

TEST_F(AttackStepsTest, ConserveAmmoCountsAWeaponWithoutSharedAmmunitionUnderItsOwnName)
{
    const staticmodel::RangedWeaponSpec* rocket = weapon("anti-tank-rocket");
    // The same weapon without a shared name: its rounds are kept under the weapon's name.
    rapidjson::Document document;
    // The value against armour, 2.0, is above the ordinary 0.4. Without that difference the weapon
    // would be let through like the field gun above, and the count under its own name would not
    // matter.
    document.Parse(R"({"projectile": "shell", "maxammolevel": 3,
        "attacks": [{"byrange": [0.4], "byrangevsarmoured": [2.0]}]})");
    const staticmodel::RangedWeaponSpec own(document, "bazooka", false);
    ASSERT_TRUE(own.getSharedAmmo().empty());
    add<components::SpaceDefenceComponent>(kTarget);
    // The counts lie on opposite sides of the limit: 5 lets the bazooka fire and 1 holds the
    // rocket back. Swapping the two names in the lookup would reverse both scores.
    add<components::InventoryComponent>(kUnit).ammunition = { { "bazooka", 5 }, { "rocket", 1 } };
    ranged(kUnit, kTarget, 0.5f, &own);
    ranged(kUnit, kTarget, 0.5f, rocket);
    ai::ConserveAmmo step(entities);
    EXPECT_EQ(run(step, kUnit), (std::vector<float> { -1.0f, 0.0f }));
    EXPECT_EQ(step.name(), "conserve ammo");
}

// Adds what the repositioning step needs: a weapon, a vision range, and a cache whose ranged
// attack evaluator is replaced by a table from hex to value. Tests fill the table and call
// score(), so the expected thresholds can be worked out by hand.
class BetterPositionTest : public AttackStepsTest
{
protected:
    BetterPositionTest()
    {
        add<components::RangedWeaponComponent>(kUnit).links.push_back({});
        component<components::RangedWeaponComponent>(kUnit).links[0].weaponSpec = weapon("carbine");
        add<components::VisionComponent>(kUnit).range = 10;
        // The value depends only on the hex fired from, and a hex missing from the table is worth
        // 0. The table is read when the evaluator is called, so a test may replace it between two
        // runs.
        cache.setRangedAttackEvaluator([this](uint32_t, components::NapoleonicFormation, uint32_t,
                                           int32_t hex, const staticmodel::RangedWeaponSpec&, uint32_t) {
            const auto value = values.find(hex);
            return value == values.end() ? 0.0f : value->second;
        });
    }
    std::vector<float> score(const staticmodel::Mod& mod)
    {
        // A new step is built per call so that one test can compare mods with and without action
        // points; the cache and the random source are shared between calls.
        ai::PositionForBetterAttack step(entities, graph.positionInfo, cache, mod, random);
        return run(step, kUnit);
    }

    ai::AICache cache { world(), entities, graph.eventManager, kPlayer, graph.positionInfo, graph.combatInfo,
        graph.mod };
    // The probe: the attack value from a hex.
    std::map<int32_t, float> values;
};

TEST_F(BetterPositionTest, OnlyAClearlyBetterHexIsWanted)
{
    ranged(kUnit, kTarget, 0.9f);
    move(kUnit, hex(6, 5));
    move(kUnit, hex(6, 4));
    move(kUnit, hex(5, 4));
    move(kUnit, hex(5, 5));
    // The best hex must reach one and a half times the value of the present one. With 2.0 here
    // that is 3.0, and 2.9 falls short, so not even the best move is wanted.
    values = { { hex(6, 5), 2.9f }, { hex(6, 4), 1.0f }, { hex(5, 4), 2.5f }, { hex(5, 5), 2.0f } };
    EXPECT_EQ(wanted(score(graph.mod)), Wanted {}) << "2.9 is less than 2 x 1.5";

    // best 3 against 1 here: threshold (6 + 1) x 0.33333331, so 2.5 passes and 2.3 does not.
    values = { { hex(6, 5), 3.0f }, { hex(6, 4), 2.3f }, { hex(5, 4), 2.5f }, { hex(5, 5), 1.0f } };
    // The threshold lies two thirds of the way from the present value to the best one: from 1 to 3
    // that is about 2.33. Several moves can pass it, so the best hex is not the only one wanted.
    EXPECT_EQ(wanted(score(graph.mod)), (Wanted { 1, 3 }));
    EXPECT_LT(2.3f, (6.0f + 1.0f) * 0.33333331f);

    // Nothing from here: the smallest value is the reference.
    values = { { hex(6, 5), 3.0f }, { hex(6, 4), 1.0f }, { hex(5, 4), 1.9f } };
    EXPECT_EQ(wanted(score(graph.mod)), (Wanted { 1 })) << "threshold (6 + 0) / 3 = 2";
}

TEST_F(BetterPositionTest, StrategicMovesAndOtherOrdersAreNeverWanted)
{
    ranged(kUnit, kTarget, 0.9f);
    move(kUnit, hex(3, 5), true);
    move(kUnit, hex(6, 5));
    move(kUnit, hex(5, 5));
    // If the strategic 9 counted as the best value, the threshold would be (18 + 1) / 3, about
    // 6.3, and the ordinary move worth 3 would fail. Leaving it out gives about 2.3, which 3
    // passes.
    values = { { hex(3, 5), 9.0f }, { hex(6, 5), 3.0f }, { hex(5, 5), 1.0f } };
    EXPECT_EQ(wanted(score(graph.mod)), (Wanted { 2 })) << "the strategic 9 neither counts nor is wanted";
}

TEST_F(BetterPositionTest, NoAttackValueAnywhereWantsNothing)
{
    ranged(kUnit, kTarget, 0.9f);
    move(kUnit, hex(6, 5));
    move(kUnit, hex(5, 5));
    EXPECT_EQ(score(graph.mod), (std::vector<float> { 0.0f, 0.0f, 0.0f }))
        << "a unit with nowhere better to shoot from keeps its shot";
}

TEST_F(BetterPositionTest, AnInfantryUnitReadyToAttackStaysButCavalryRepositions)
{
    const staticmodel::Mod& points = graph.mod;
    testsupport::NapoleonicMod plainMod;
    const staticmodel::Mod& plain = plainMod.graph().mod;
    ranged(kUnit, kTarget, 0.9f);
    move(kUnit, hex(6, 5));
    move(kUnit, hex(5, 5));
    // With 3 against 1 the move clears the threshold in all the runs below, so only the rule that
    // ready infantry stays can suppress it.
    values = { { hex(6, 5), 3.0f }, { hex(5, 5), 1.0f } };
    auto& troops = add<components::NapoleonicDefenceComponent>(kUnit);
    troops.troopType = staticmodel::NapoleonicTroopType::Infantry;
    EXPECT_EQ(wanted(score(points)), Wanted {});
    EXPECT_EQ(wanted(score(plain)), Wanted { 1 }) << "without action points it moves";
    difficulty(components::AIDifficulty::Casual);
    EXPECT_EQ(wanted(score(points)), Wanted { 1 }) << "weak play forgets to shoot";
    difficulty(components::AIDifficulty::Hard);
    troops.troopType = staticmodel::NapoleonicTroopType::Lancers;
    EXPECT_EQ(wanted(score(points)), Wanted { 1 });
    // The reference troops points into the record removed here and must not be used after this
    // line; the last case adds a new record instead.
    entities.removeComponent(kUnit, components::ComponentType::NapoleonicDefence);
    EXPECT_EQ(wanted(score(points)), Wanted { 1 });
    // Removing the shot shifts the move from position 1 to 0, hence the different expected
    // position below.
    candidates.erase(candidates.begin());
    add<components::NapoleonicDefenceComponent>(kUnit).troopType = staticmodel::NapoleonicTroopType::Infantry;
    EXPECT_EQ(wanted(score(points)), Wanted { 0 }) << "nothing to attack with: it moves";
}

TEST_F(BetterPositionTest, NothingWithoutASideRecordOrAHex)
{
    ranged(kUnit, kTarget, 0.9f);
    move(kUnit, hex(6, 5));
    move(kUnit, hex(5, 5));
    values = { { hex(6, 5), 3.0f }, { hex(5, 5), 1.0f } };
    // Shows first that this setup does want the move, so the empty result afterwards can come only
    // from the removed side record.
    ASSERT_EQ(wanted(score(graph.mod)), Wanted { 1 });
    entities.removeComponent(kPlayer, components::ComponentType::Side);
    EXPECT_EQ(wanted(score(graph.mod)), Wanted {});
}

} // namespace
