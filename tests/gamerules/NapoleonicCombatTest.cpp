// Napoleonic musketry on the Napoleonic test mod: the needed roll and the
// expected hits that the modifiers give, the fire at a charging target, the
// leader target, hex edges against cover, the dice of a resolution and the
// leadership tests with their pass chances.
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/DieStates.h"

#include "components/BehaviourTreeComponent.h"
#include "components/InventoryComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/NapoleonicLeadership.h"
#include "gamerules/tables/Die.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "gamerules/tables/NapoleonicRangedModifiers.h"
#include "orders/ChargeOrder.h"
#include "staticmodel/TerrainTypes.h"
#include "support/NapoleonicMod.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using components::NapoleonicFormation;
using components::TroopQuality;
using staticmodel::NapoleonicTroopType;

// Ids of the two units in most tests. The charge orders below also name the shooter's id as the
// unit being charged.
constexpr uint32_t kShooterNapoleonicCombat = 10;
constexpr uint32_t kTargetNapoleonicCombat = 20;

// Gives the tests one shared rules object with an empty 12 by 12 map and short helpers around it.
// Tests that loop over cases with different units build their own rules object instead, since
// units added to this one stay until the test ends.
class NapoleonicCombatTest : public ::testing::Test
{
protected:
    explicit NapoleonicCombatTest(const std::map<int, testsupport::HexExtras>& extras = {})
        : f(12, 12, extras)
    {
    }

    // Judges the fire from the present state and rolls no dice. A change of order, quality or
    // strength therefore needs a new call to show, and the resolution tests call it before they
    // resolve.
    gamerules::NapoleonicCombat evaluate(uint32_t attacker = kShooterNapoleonicCombat, uint32_t defender = kTargetNapoleonicCombat)
    {
        return gamerules::NapoleonicCombat(attacker, defender, *musket(), f.world(), f.entities, f.graph.mod,
            f.graph.combatInfo, f.graph.positionInfo);
    }
    const staticmodel::RangedWeaponSpec* musket()
    {
        return f.graph.weaponSpecs.getRangedWeaponSpec("musket");
    }
    // The unit must already have a quality component, as the pointer is used without a check; call
    // it after the unit has been added.
    void setQuality(uint32_t id, TroopQuality quality)
    {
        f.entities.get<components::QualityComponent>(id)->quality = quality;
    }
    // A unit counts as charging through the order in its behaviour tree, not through a flag or its
    // movement. The order names the shooter as its target, so this sets up a unit that charges the
    // one firing at it.
    void charging(uint32_t id)
    {
        auto& tree = f.add<components::BehaviourTreeComponent>(id);
        tree.order = std::make_shared<orders::ChargeOrder>(id, 0, 0, kShooterNapoleonicCombat);
    }

    testsupport::NapoleonicRules f;
};

// Shooter (strength 8: four dice at range 1) and target side by side in the open.
struct NeededRollCase {
    const char* name;
    TroopQuality shooterQuality;
    // True leaves the shooter 0 musket rounds, which brings in LowAmmo; false gives it 6, which
    // does not.
    bool lowAmmo;
    NapoleonicFormation targetFormation;
    int32_t neededRoll;
};

// The needed D12 roll is 7 plus the net modifier, kept within the die. Levy gives 7 + 3 = 10, a
// veteran at a column 7 - 1 - 3 = 3, and an elite at a column 7 - 3 - 3 = 1. Levy without
// ammunition would reach 7 + 6 = 13 but stops at 12, so one face still hits. The sum is cut to a
// whole number after each step: Raw and OpenOrder add 0.5 each and the roll stays 7, where adding
// first would give 8.
TEST_F(NapoleonicCombatTest, ModifiersMoveTheNeededRoll)
{
    // Mod amounts: Levy -3, Raw -0.5, Veteran 1, Elite 3 (the shooter's, subtracted),
    // LowAmmo -3; the target's Column -3 and OpenOrder 0.5 (added).
    const NeededRollCase cases[] = {
        { "no modifiers", TroopQuality::Average, false, NapoleonicFormation::Line, 7 },
        { "levy shooter", TroopQuality::Levy, false, NapoleonicFormation::Line, 10 },
        { "levy shooter out of ammunition: +6 needs 12", TroopQuality::Levy, true, NapoleonicFormation::Line,
            12 },
        { "+6.5 truncates to 6", TroopQuality::Levy, true, NapoleonicFormation::OpenOrder, 12 },
        { "veteran at a column: -4", TroopQuality::Veteran, false, NapoleonicFormation::Column, 3 },
        { "elite at a column: -6 needs 1", TroopQuality::Elite, false, NapoleonicFormation::Column, 1 },
        { "halves truncate step by step", TroopQuality::Raw, false, NapoleonicFormation::OpenOrder, 7 },
    };
    for (const NeededRollCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rules object for each row, because the fixture's own would keep the units of the
        // row before under the same ids.
        testsupport::NapoleonicRules g;
        g.infantry(kShooterNapoleonicCombat, 0, g.hex(3, 3));
        g.infantry(kTargetNapoleonicCombat, 1, g.hex(4, 3), c.targetFormation);
        g.entities.get<components::QualityComponent>(kShooterNapoleonicCombat)->quality = c.shooterQuality;
        g.add<components::InventoryComponent>(kShooterNapoleonicCombat).ammunition["musket"] = c.lowAmmo ? 0 : 6;
        const gamerules::NapoleonicCombat fire(kShooterNapoleonicCombat, kTargetNapoleonicCombat,
            *g.graph.weaponSpecs.getRangedWeaponSpec("musket"), g.world(), g.entities, g.graph.mod,
            g.graph.combatInfo, g.graph.positionInfo);
        ASSERT_TRUE(fire.isValid());
        EXPECT_EQ(fire.getNeededRoll(), c.neededRoll);
        // The faces from the needed roll up to 12 hit: 7 gives 6/12 = 0.5, 12 gives 1/12 and 1
        // gives certainty.
        const float chance = static_cast<float>(13 - c.neededRoll) / 12.0f;
        EXPECT_FLOAT_EQ(fire.getChancePerDie(), chance);
        // The modifiers move only the needed roll. The number of dice stays at four in each row,
        // even for a shooter without ammunition.
        EXPECT_EQ(fire.getAttacks(), 4);
        // Strength above 5 at range 1 guarantees one hit.
        EXPECT_FLOAT_EQ(fire.getResult(), std::max(chance * 4.0f, 1.0f));
    }
}

// At range 2 the guaranteed hit is gone, so the expected 1.0 is the plain product of two dice at
// 0.5 each. The flag is checked as well, since a guaranteed hit would give the same figure.
TEST_F(NapoleonicCombatTest, NoModifiersGiveEvenChances)
{
    f.infantry(kShooterNapoleonicCombat, 0, f.hex(3, 3));
    f.infantry(kTargetNapoleonicCombat, 1, f.hex(5, 3));
    const gamerules::NapoleonicCombat fire = evaluate();
    EXPECT_EQ(fire.getRange(), 2);
    // Four dice for strength 8, halved by the musket's 0.5 at range 2.
    EXPECT_EQ(fire.getAttacks(), 2);
    EXPECT_EQ(fire.getNeededRoll(), 7);
    EXPECT_FLOAT_EQ(fire.getChancePerDie(), 0.5f);
    EXPECT_FLOAT_EQ(fire.getResult(), 1.0f);
    EXPECT_FALSE(fire.isGuaranteedHit());
}

// Judges the same cavalry at the same range twice, before and after it gets a charge order. The
// effectiveness goes from 1.0 to 1.5 and the dice from 4 to 4 * 1.5 = 6, but the hit guaranteed at
// range 1 no longer applies.
TEST_F(NapoleonicCombatTest, ChargingTargetIsMetWithItsOwnEffectiveness)
{
    f.infantry(kShooterNapoleonicCombat, 0, f.hex(3, 3));
    f.troop(kTargetNapoleonicCombat, 1, f.hex(4, 3), NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 6);
    const gamerules::NapoleonicCombat standing = evaluate();
    EXPECT_TRUE(standing.isGuaranteedHit());
    EXPECT_FLOAT_EQ(standing.getEffectiveness(), 1.0f);
    charging(kTargetNapoleonicCombat);
    const gamerules::NapoleonicCombat fire = evaluate();
    EXPECT_TRUE(fire.isTargetCharging());
    EXPECT_FLOAT_EQ(fire.getEffectiveness(), 1.5f);
    EXPECT_EQ(fire.getAttacks(), 6);
    EXPECT_FALSE(fire.isGuaranteedHit());
}

// The losses at a charging target are capped by the shooter's strength, whatever the dice.
TEST_F(NapoleonicCombatTest, LossesAtAChargingTargetAreCapped)
{
    struct Case {
        int32_t shooterStrength;
        int32_t cap;
    };
    // Strength 10 may cost the charger 2 and strength 5 may cost it 1. The target's strength of 6
    // lies well above both caps, so it is the cap and not an empty unit that limits the losses.
    for (const Case c : { Case { 10, 2 }, Case { 5, 1 } }) {
        SCOPED_TRACE(c.shooterStrength);
        testsupport::NapoleonicRules g;
        g.infantry(kShooterNapoleonicCombat, 0, g.hex(3, 3), NapoleonicFormation::Line, c.shooterStrength);
        g.entities.get<components::QualityComponent>(kShooterNapoleonicCombat)->quality = TroopQuality::Elite;
        g.troop(kTargetNapoleonicCombat, 1, g.hex(4, 3), NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 6);
        g.unit(3);
        // With smoothing switched off the losses follow from the dice and the cap alone.
        g.add<components::TurnCounterComponent>(3).disableLossSmoothing = true;
        g.add<components::BehaviourTreeComponent>(kTargetNapoleonicCombat).order
            = std::make_shared<orders::ChargeOrder>(kTargetNapoleonicCombat, 0, 0, kShooterNapoleonicCombat);
        // Keeps the highest loss over all seeds. Comparing it for equality tests two things at
        // once: no seed went above the cap, and at least one reached it.
        int32_t worst = 0;
        for (int seed = 1; seed <= 40; ++seed) {
            // Each seed starts against a full target. Losses carried over would be counted again
            // in the difference from 6 below.
            g.entities.get<components::HitPointsComponent>(kTargetNapoleonicCombat)->current = 6;
            ASSERT_TRUE(g.graph.die.setStateText(std::to_string(seed * 7919)));
            // Starts true so that the check after the call proves the resolution cleared it.
            bool unobserved = true;
            gamerules::NapoleonicCombat::resolve(kShooterNapoleonicCombat, kTargetNapoleonicCombat,
                *g.graph.weaponSpecs.getRangedWeaponSpec("musket"), g.world(), g.entities, g.graph.combatInfo,
                g.graph.positionInfo, unobserved, g.graph.mod, g.graph.eventManager, g.graph.die);
            EXPECT_FALSE(unobserved);
            worst = std::max(worst, 6 - g.entities.get<components::HitPointsComponent>(kTargetNapoleonicCombat)->current);
        }
        // An elite shooter hits on 4 or more with every die: the cap is reached.
        EXPECT_EQ(worst, c.cap);
    }
}

// A leader target sets the usual sums aside. The levy shooter would otherwise need 7 + 3 = 10, yet
// the needed roll stays 7 and the net modifier 0. Four dice at 0.5 would expect 2 hits, but the
// result is exactly 1.
TEST_F(NapoleonicCombatTest, LeaderTargetExpectsExactlyOneHit)
{
    f.infantry(kShooterNapoleonicCombat, 0, f.hex(3, 3));
    f.troop(kTargetNapoleonicCombat, 1, f.hex(4, 3), NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 1);
    f.entities.get<components::QualityComponent>(kTargetNapoleonicCombat)->leader = true;
    setQuality(kShooterNapoleonicCombat, TroopQuality::Levy);
    const gamerules::NapoleonicCombat fire = evaluate();
    EXPECT_FLOAT_EQ(fire.getResult(), 1.0f);
    EXPECT_EQ(fire.getNeededRoll(), 7);
    EXPECT_EQ(fire.getNetModifier(), 0);
}

// Covers two ways for a judgement to fail: a target without a defence component and a complete
// target that stands off the map. The second is also resolved, to show that nothing is drawn and
// nothing lost.
TEST_F(NapoleonicCombatTest, ComponentsMissingStopTheJudgement)
{
    f.infantry(kShooterNapoleonicCombat, 0, f.hex(3, 3));
    f.unit(kTargetNapoleonicCombat);
    f.place(kTargetNapoleonicCombat, f.hex(4, 3));
    // The target has a place and strength, so the missing defence component is the only thing left
    // to stop the judgement.
    f.add<components::HitPointsComponent>(kTargetNapoleonicCombat).current = 4;
    const gamerules::NapoleonicCombat noDefence = evaluate();
    EXPECT_FALSE(noDefence.isValid());
    // An invalid judgement expects no hits, so the range 1 guarantee does not reach it.
    EXPECT_EQ(noDefence.getResult(), 0.0f);
    // Off the map: no hex to land in.
    f.infantry(30, 1, f.hex(6, 6));
    f.entities.removeComponent(30, components::ComponentType::Position);
    // The position is replaced rather than just removed. The unit still has the component, but its
    // coordinates lie outside the map, which is a different case from having no position at all.
    f.entities.addComponent(std::make_unique<components::PositionComponent>(-500.0f, -500.0f, 0.0f), 30);
    const gamerules::NapoleonicCombat offMap = evaluate(kShooterNapoleonicCombat, 30);
    EXPECT_FALSE(offMap.isValid());
    const uint32_t before = f.graph.die.getState();
    bool unobserved = true;
    // The false return is how a caller learns that no fire took place. The die state and the
    // untouched strength of 8 confirm that it stopped before doing anything.
    EXPECT_FALSE(gamerules::NapoleonicCombat::resolve(kShooterNapoleonicCombat, 30, *musket(), f.world(), f.entities,
        f.graph.combatInfo, f.graph.positionInfo, unobserved, f.graph.mod, f.graph.eventManager,
        f.graph.die));
    EXPECT_EQ(f.graph.die.getState(), before);
    EXPECT_EQ(f.entities.get<components::HitPointsComponent>(30)->current, 8);
}

// The dice of one resolution, drawn again by a twin die: the D12s, the smoothing
// draw, then the two D6 of the leadership test when strength was lost.
TEST_F(NapoleonicCombatTest, ResolutionDrawsDiceSmoothingThenLeadership)
{
    f.infantry(kShooterNapoleonicCombat, 0, f.hex(3, 3));
    f.infantry(kTargetNapoleonicCombat, 1, f.hex(4, 3));
    std::vector<std::pair<int, int>> tests;
    f.graph.eventManager.addListener(
        [&](const scripting::EventData& event) {
            if (event.type == scripting::EventId::LeadershipTest) {
                // The cast is only valid for this event type, hence the check before it. The first
                // argument is the tested unit and the third the cause, which is 0 after fire.
                const auto& args = static_cast<const scripting::EventArgsUII&>(event);
                tests.emplace_back(static_cast<int>(args.arg0), args.arg2);
            }
        },
        this);
    for (const char* seed : { "12345", "777", "99991", "4242" }) {
        SCOPED_TRACE(seed);
        tests.clear();
        // Back to full strength, as the seed before may have cost some. The later check against 8
        // - losses depends on it.
        f.entities.get<components::HitPointsComponent>(kTargetNapoleonicCombat)->current = 8;
        ASSERT_TRUE(f.graph.die.setStateText(seed));
        gamerules::Die twin;
        ASSERT_TRUE(twin.setStateText(seed));
        const gamerules::NapoleonicCombat fire = evaluate();
        // Draws the D12s and the smoothing value from the twin, which leaves it where the
        // resolution should be when the leadership test begins.
        const int32_t losses = testsupport::twinLossesOnTwelve(
            twin, fire.getAttacks(), fire.getNeededRoll(), fire.getResult());
        bool unobserved = true;
        gamerules::NapoleonicCombat::resolve(kShooterNapoleonicCombat, kTargetNapoleonicCombat, *musket(), f.world(), f.entities,
            f.graph.combatInfo, f.graph.positionInfo, unobserved, f.graph.mod, f.graph.eventManager,
            f.graph.die);
        EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kTargetNapoleonicCombat)->current, 8 - losses);
        // The two D6 are rolled only to move the twin forward; their values do not matter. Without
        // a loss there is no leadership test, so the twin must not roll them or the final states
        // would differ.
        if (losses > 0) {
            twin.rollD6();
            twin.rollD6();
            // Stops the test if no event came, since the next line reads the first entry.
            ASSERT_EQ(tests.size(), 1u);
            EXPECT_EQ(tests[0], std::make_pair(static_cast<int>(kTargetNapoleonicCombat), 0));
        } else {
            EXPECT_TRUE(tests.empty());
        }
        EXPECT_EQ(f.graph.die.getState(), twin.getState());
    }
    // The listener refers to the local vector, which is gone when this test body ends, while the
    // fixture's event manager lives on a little longer.
    f.graph.eventManager.removeListener(this);
}

// A unit that was never given a formation counts as Line, so callers get a usable value without
// checking first. Display names are looked up by number, and numbers on either side of the range,
// such as -1 and 11, give an empty text instead of reading past the table.
TEST(NapoleonicFormation, OfEntityAndDisplayName)
{
    testsupport::NapoleonicRules f;
    f.infantry(1, 0, f.hex(1, 1), NapoleonicFormation::Square);
    f.unit(2);
    EXPECT_EQ(gamerules::formationOfEntity(f.entities, 1), NapoleonicFormation::Square);
    EXPECT_EQ(gamerules::formationOfEntity(f.entities, 2), NapoleonicFormation::Line);
    EXPECT_EQ(gamerules::formationDisplayName(3), "Open Order");
    EXPECT_EQ(gamerules::formationDisplayName(10), "Vehicle");
    EXPECT_EQ(gamerules::formationDisplayName(11), "");
    EXPECT_EQ(gamerules::formationDisplayName(-1), "");
}

// A wall on the side that faces the shooter, in light woods: the edge counts, not the woods.
class NapoleonicEdgeTest : public ::testing::Test
{
protected:
    // Builds a shooter at (3, 4) and a target in woods at (5, 4), with an optional edge on the
    // target's hex. A negative side means no edge. The names of the defender's modifiers are added
    // to the given vector, which is not cleared first, so the caller must pass an empty one.
    float cover(int wallSide, staticmodel::HexSideTerrainType type, std::vector<std::string>& names)
    {
        testsupport::HexExtras target;
        target.secondary = 1; // LightWoods, partial soft cover
        if (wallSide >= 0)
            target.sides.emplace(wallSide, static_cast<int>(type));
        // The key 4 * 12 + 5 is the index of hex (5, 4), the one the target is placed in below.
        testsupport::NapoleonicRules g(12, 12, { { 4 * 12 + 5, target } });
        g.infantry(kShooterNapoleonicCombat, 0, g.hex(3, 4));
        g.infantry(kTargetNapoleonicCombat, 1, g.hex(5, 4));
        const gamerules::NapoleonicCombat fire(kShooterNapoleonicCombat, kTargetNapoleonicCombat,
            *g.graph.weaponSpecs.getRangedWeaponSpec("musket"), g.world(), g.entities, g.graph.mod,
            g.graph.combatInfo, g.graph.positionInfo);
        // The modifier type doubles as the index into the name table, so the order of the names
        // must match the order of the types.
        for (const gamerules::RangedModifierInfo* modifier : fire.getDefenderModifiers())
            names.push_back(
                gamerules::kNapoleonicRangedModifierTypeNames[static_cast<size_t>(modifier->type)]);
        return static_cast<float>(fire.getNetModifier());
    }
};

TEST_F(NapoleonicEdgeTest, WallFacingTheShooterReplacesCover)
{
    testsupport::NapoleonicRules probe;
    // The two hexes are two apart and not neighbours, so the side is found by facing. The answer
    // is needed before the map of a case can be built, hence the separate rules object.
    const int facing = probe.hexAt(probe.hex(5, 4))->getFacingTowards(probe.hexAt(probe.hex(3, 4)));
    struct Case {
        const char* name;
        int side;
        staticmodel::HexSideTerrainType type;
        std::vector<std::string> expected;
    };
    // A wall or palisade on the facing side is the only modifier listed, so it does not add to the
    // woods. On the far side the wall counts for nothing and the woods give their partial cover,
    // just as with no wall at all.
    const Case cases[] = {
        { "wall facing", facing, staticmodel::HexSideTerrainType::DefensiveWall,
            { "DefensiveHexEdgeTerrain" } },
        { "palisade facing", facing, staticmodel::HexSideTerrainType::Palisade,
            { "DefensiveHexEdgeTerrain" } },
        { "wall behind", (facing + 3) % 6, staticmodel::HexSideTerrainType::DefensiveWall,
            { "PartialCover" } },
        { "no wall", -1, staticmodel::HexSideTerrainType::DefensiveWall, { "PartialCover" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        cover(c.side, c.type, names);
        EXPECT_EQ(names, c.expected);
    }
}

// Apart from the doubles 1+1 and 6+6, a test fails when dice plus modifiers are not above the
// threshold: 5 + 6 - 8 = 3 fails against 3, while 3 + 4 - 3 = 4 passes. Two ones fail even with
// +20, and two sixes pass even with -30. Other doubles are ordinary rolls, as 2 + 2 = 4 shows.
TEST(NapoleonicLeadership, DoublesDecideWhateverTheModifiers)
{
    struct Case {
        int32_t a, b, sum, threshold;
        bool fails;
    };
    const Case cases[] = {
        { 1, 1, 20, 1, true },
        { 6, 6, -30, 5, false },
        { 1, 2, 0, 3, true },
        { 2, 2, 0, 3, false },
        { 5, 6, -8, 3, true },
        { 3, 4, -4, 3, true },
        { 3, 4, -3, 3, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(gamerules::leadershipRollFails(c.a, c.b, c.sum, c.threshold), c.fails)
            << c.a << "+" << c.b << " sum " << c.sum << " threshold " << c.threshold;
}

// The chance counts the two-dice results that pass. An average unit that lost 2 carries -2 for the
// losses and -2 for the hits, so it needs 8, which 15 of 36 results give. A need of 2 would be
// certain and a need of 14 impossible, but the chance is held between 0.028 and 0.972, since two
// ones always fail and two sixes always pass.
TEST(NapoleonicLeadership, PassChancesAfterFireAreClamped)
{
    // Mod amounts: -1 per strength point lost and per hit.
    struct Case {
        TroopQuality quality;
        int32_t lost;
        float chance;
    };
    const Case cases[] = {
        { TroopQuality::Elite, 0, 0.972f }, // needs 2
        { TroopQuality::Average, 0, 33.0f / 36.0f }, // needs 4
        { TroopQuality::Average, 2, 15.0f / 36.0f }, // needs 8
        { TroopQuality::Levy, 4, 0.028f }, // needs 14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.quality));
        testsupport::NapoleonicRules f;
        f.infantry(kTargetNapoleonicCombat, 1, f.hex(4, 4));
        f.entities.get<components::QualityComponent>(kTargetNapoleonicCombat)->quality = c.quality;
        // The same number goes in as strength lost and as hits, so each point in the table costs 2
        // on the roll.
        const gamerules::LeadershipTestRecord record { kShooterNapoleonicCombat, kTargetNapoleonicCombat, c.lost, c.lost, false };
        // The limits are the rounded figures 0.028 and 0.972. The exact 1/36 = 0.02778 would miss
        // by about 0.0002, far more than the tolerance allows.
        EXPECT_NEAR(gamerules::leadershipPassChanceAfterFire(f.graph.mod.getLeadershipModifiers(), record,
                        f.world(), f.entities, f.graph.combatInfo, f.graph.positionInfo),
            c.chance, 1e-5f);
    }
}

TEST(NapoleonicLeadership, ChargedUnitTestCountsLancersLeadersAndDistance)
{
    testsupport::NapoleonicRules f;
    f.infantry(kTargetNapoleonicCombat, 1, f.hex(4, 4));
    f.troop(kShooterNapoleonicCombat, 0, f.hex(5, 4), NapoleonicTroopType::Lancers, NapoleonicFormation::Cavalry, 6);
    const gamerules::LeadershipModifiers& table = f.graph.mod.getLeadershipModifiers();
    // Collects the modifiers that apply and adds up their amounts. The distance is passed in and
    // not measured, so the charger can stay in its hex at (5, 4) while different charge lengths
    // are tried.
    auto sum = [&](int32_t distance, bool mounted) {
        std::vector<const gamerules::LeadershipModifierInfo*> applied;
        gamerules::collectLeadershipModifiers(table, kTargetNapoleonicCombat, kShooterNapoleonicCombat, distance, f.entities,
            f.graph.combatInfo, f.graph.positionInfo, mounted, applied);
        int32_t s = 0;
        for (const auto* modifier : applied)
            s += modifier->amount;
        return s;
    };
    // Lancers -1 always; mounted -1, from 5 hexes -2 more, from 4 hexes -1 more.
    EXPECT_EQ(sum(0, false), -1);
    // The amounts add up: -1 for the lancers, -1 for the mounted charge and -2 for the distance
    // make -4. At 4 hexes the distance costs only 1, for -3, and at 2 hexes nothing, for -2.
    EXPECT_EQ(sum(5, true), -4);
    EXPECT_EQ(sum(4, true), -3);
    EXPECT_EQ(sum(2, true), -2);
    // An elite general of the tested side in the same hex: +2.
    f.troop(40, 1, f.hex(4, 4), NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 1);
    auto& general = *f.entities.get<components::QualityComponent>(40);
    general.leader = true;
    general.quality = TroopQuality::Elite;
    // The lancers still cost 1, so the general's +2 brings the sum to 1 and not 2.
    EXPECT_EQ(sum(0, false), 1);
    EXPECT_EQ(gamerules::leaderModifierIndex(f.graph.combatInfo, kTargetNapoleonicCombat),
        static_cast<int32_t>(gamerules::LeadershipModifierType::WithGeneralElite));
    // Moved two hexes away the same general counts as "2 away".
    f.place(40, f.hex(6, 4));
    // The general moves from (4, 4) to (6, 4) and its leader flag and quality stay the same, so
    // only the distance changes which entry is chosen.
    EXPECT_EQ(gamerules::leaderModifierIndex(f.graph.combatInfo, kTargetNapoleonicCombat),
        static_cast<int32_t>(gamerules::LeadershipModifierType::General2AwayElite));
}

TEST(NapoleonicLeadership, TestRaisesItsEventWithCauseTwo)
{
    testsupport::NapoleonicRules f;
    f.infantry(kTargetNapoleonicCombat, 1, f.hex(4, 4));
    f.infantry(kShooterNapoleonicCombat, 0, f.hex(5, 4));
    std::vector<int> causes;
    f.graph.eventManager.addListener(
        [&](const scripting::EventData& event) {
            if (event.type == scripting::EventId::LeadershipTest)
                causes.push_back(static_cast<const scripting::EventArgsUII&>(event).arg2);
        },
        &causes);
    // The seeds give different rolls, and the result and the event are checked for each, whichever
    // way the test goes.
    for (const char* seed : { "1", "99", "123456" }) {
        ASSERT_TRUE(f.graph.die.setStateText(seed));
        gamerules::Die twin;
        ASSERT_TRUE(twin.setStateText(seed));
        // The twin rolls two D6 from the same state, so a and b are the very dice that the
        // leadership test below will see.
        const int32_t a = twin.rollD6();
        const int32_t b = twin.rollD6();
        // Average: threshold 3, no modifiers.
        const bool passed = gamerules::leadershipTest(f.graph.mod.getLeadershipModifiers(), kTargetNapoleonicCombat, kShooterNapoleonicCombat,
            0, f.entities, f.graph.combatInfo, f.graph.positionInfo, f.graph.eventManager, false,
            f.graph.die);
        // An infantry opponent at distance 0 and not mounted brings in no modifier, so the sum is
        // 0. The pass must be the exact opposite of the failure rule checked on its own above.
        EXPECT_EQ(passed, !gamerules::leadershipRollFails(a, b, 0, 3)) << seed;
        EXPECT_EQ(f.graph.die.getState(), twin.getState());
    }
    // One event for each test, passed or failed, with cause 2, where the test after musketry
    // reported 0.
    EXPECT_EQ(causes, (std::vector<int> { 2, 2, 2 }));
    f.graph.eventManager.removeListener(&causes);
}

} // namespace
