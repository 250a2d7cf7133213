// Space-era ranged fire on a flat map of the space test mod: the odds of one
// weapon against one target (skill, moving fire, sectors, saves, guaranteed
// losses) and the dice of a resolution from known die states.
#include "gamerules/SpaceCombat.h"

#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "gamerules/CombatFactory.h"
#include "gamerules/DieStates.h"
#include "gamerules/EventReport.h"
#include "gamerules/SpaceCloseCombat.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/LogCapture.h"
#include "support/SpaceMod.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using testsupport::Draw;
using testsupport::SpaceUnit;

namespace
{

constexpr uint32_t kBlueSpaceCombat = 1;
constexpr uint32_t kRedSpaceCombat = 2;

class SpaceCombatTest : public ::testing::Test
{
protected:
    // The listener is installed before a test can resolve anything, so reports holds the dice
    // report of each resolution run on r. Tests that build their own SpaceRules do not fill it.
    SpaceCombatTest()
    {
        r.side(kBlueSpaceCombat);
        r.side(kRedSpaceCombat);
        r.graph.eventManager.addEventReportListener(
            [this](const gamerules::EventReport& report) { reports.push_back(report); });
    }

    // The attacker is passed twice, as the firing entity and as the inner entity that carries the
    // weapon; here both are the same unit. The range is measured from the hex where the unit
    // stands.
    gamerules::SpaceCombat evaluate(uint32_t attacker, uint32_t target, int32_t weaponIndex = 0)
    {
        return gamerules::SpaceCombat(attacker, attacker, target, weaponIndex, r.world(), r.entities,
            r.graph.combatInfo, r.graph.positionInfo, r.graph.mod);
    }
    // Judges the shot as if the attacker stood on the given hex, without moving the unit. A hex
    // other than its own counts as having moved, which can cost shots.
    gamerules::SpaceCombat evaluateFrom(uint32_t attacker, uint32_t target, const staticmodel::Hex* from)
    {
        return gamerules::SpaceCombat(attacker, attacker, target, 0, r.world(), r.entities, from,
            r.graph.combatInfo, r.graph.positionInfo, r.graph.mod);
    }

    // What a resolution returns through its result and its reference arguments. The sector starts
    // at -1, outside the values of a real sector, and missed starts true, so a hit has to clear
    // it.
    struct Outcome {
        bool destroyed = false;
        bool missed = true;
        int32_t sector = -1;
        std::vector<uint32_t> blastVictims;
    };
    // Fires weapon 0 at the target's present position with a known die. The indirect flag starts
    // true so that the check after the call proves the resolution cleared it. The unit must have a
    // position, which is read without a check.
    Outcome resolve(uint32_t attacker, uint32_t target, uint32_t dieState)
    {
        testsupport::setDieState(r.graph.die, dieState);
        Outcome outcome;
        bool indirect = true;
        const auto* position = r.entities.get<components::PositionComponent>(target);
        outcome.destroyed = gamerules::SpaceCombat::resolve(attacker, attacker, target, 0, r.world(),
            r.entities, { position->x, position->y, position->z }, r.graph.combatInfo, r.graph.positionInfo,
            outcome.sector, indirect, outcome.missed, r.graph.eventManager, false, outcome.blastVictims,
            r.graph.playerManager, r.graph.mod, r.graph.die);
        EXPECT_FALSE(indirect);
        return outcome;
    }
    int32_t hitPoints(uint32_t id) { return r.entities.get<components::HitPointsComponent>(id)->current; }
    // Counts the entries instead of asking whether one exists, because the tests on repeated
    // damage must see that a second buff of the same type is not stored. A unit without the
    // component has had no buff and counts as 0.
    int32_t buffCount(uint32_t id, components::BuffType type)
    {
        const auto* buffs = r.entities.get<components::BuffComponent>(id);
        if (!buffs)
            return 0;
        int32_t count = 0;
        for (const components::Buff& buff : buffs->getBuffs())
            count += buff.type == static_cast<int32_t>(type) ? 1 : 0;
        return count;
    }
    // Adds the mobility component and sets the state in one step. The vehicle tests call it with
    // No simply to give the target a component that an Immobilised result can concern.
    void moved(uint32_t id, components::MovedThisTurn how)
    {
        r.add<components::MobilityComponent>(id).movedThisTurn = how;
    }

    testsupport::SpaceRules r;
    std::vector<gamerules::EventReport> reports;
};

// A rifle squad of the blue side at (2, 2) and a red target three hexes east.
SpaceUnit shooter(int32_t hex, int32_t models = 1, const char* weapon = "rifle", int32_t skill = 4)
{
    SpaceUnit unit;
    unit.side = kBlueSpaceCombat;
    unit.hex = hex;
    unit.models = models;
    unit.ranged = weapon;
    unit.ballisticSkill = skill;
    return unit;
}

SpaceUnit infantry(int32_t hex, int32_t models, int32_t toughness, float save = 0, int32_t invulnerable = 0)
{
    SpaceUnit unit;
    unit.side = kRedSpaceCombat;
    unit.hex = hex;
    unit.models = models;
    unit.toughness = toughness;
    // Both saves are the lowest face that saves, so a smaller number is better; 0 stands for
    // having none.
    unit.save = save;
    unit.invulnerable = invulnerable;
    return unit;
}

SpaceUnit vehicle(int32_t hex, int32_t hitPoints, float front, float flank, float rear)
{
    SpaceUnit unit;
    unit.side = kRedSpaceCombat;
    unit.hex = hex;
    // The hit points go in as the model count, and singleModel makes them belong to one body. A
    // vehicle of 3 is thus one target with three hit points, not three targets.
    unit.models = hitPoints;
    unit.armoured = true;
    unit.singleModel = true;
    unit.front = front;
    unit.flank = flank;
    unit.rear = rear;
    return unit;
}

// The chance of one final face of a plain D6 reaching n, as the table of faces gives it.
float plainAtLeast(int32_t n)
{
    // For example 3 gives 4/6 and 7 gives 0, as no face reaches it. The argument has to be at
    // least 1, since a lower one would give a chance above 1.
    return n <= 6 ? static_cast<float>(7 - n) / 6.0f : 0.0f;
}

TEST_F(SpaceCombatTest, BallisticSkillSetsTheChanceToHit)
{
    // Toughness 0 against strength 4 wounds on 2+, no save: the loss chance is
    // the hit chance times 5/6.
    struct Case {
        int32_t skill;
        int32_t effective;
        float hitChance;
    };
    // The roll to hit is 7 minus the skill, with the skill held at 5, so 7 and 5 both hit on 2+
    // and 1 hits on a six. Below 1 a six must be followed by a second die: 5+ for skill 0, a six
    // for -1, and at -2 nothing hits. At range 3 no skill is lost to distance.
    const Case cases[] = {
        { 7, 5, plainAtLeast(2) },
        { 5, 5, plainAtLeast(2) },
        { 3, 3, plainAtLeast(4) },
        { 1, 1, plainAtLeast(6) },
        { 0, 0, (1.0f / 6.0f) * (2.0f / 6.0f) },
        { -1, -1, (1.0f / 6.0f) * (1.0f / 6.0f) },
        { -2, -2, 0.0f },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 1, "rifle", c.skill));
        const uint32_t target = r.unit(id++, infantry(r.hex(5, 2), 5, 0));
        const gamerules::SpaceCombat combat = evaluate(attacker, target);
        EXPECT_EQ(combat.getSkill(), c.effective);
        EXPECT_EQ(combat.getWoundRoll(), 2);
        // A save roll of 7 means no save, because a D6 cannot reach it.
        EXPECT_EQ(combat.getSaveRoll(), 7);
        EXPECT_NEAR(combat.getLossChancePerShot(), c.hitChance * 5.0f / 6.0f, 1e-6f);
        // One model fires the rifle twice, hence the factor 2 here. The chance of no loss is
        // likewise the miss chance squared, as the two shots are independent. For skill 3 that is
        // 3/6 x 5/6 = 0.417 per shot, 0.833 expected and 0.583 squared, or 0.340, for no loss.
        EXPECT_NEAR(combat.getResult(), c.hitChance * 5.0f / 6.0f * 2.0f, 1e-6f);
        const float miss = 1.0f - combat.getLossChancePerShot();
        EXPECT_NEAR(combat.getNoLossChance(), miss * miss, 1e-6f);
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, MovingFireKeepsAShareOfTheShots)
{
    // masm is the share of shots kept after moving. otherHex evaluates the shot from the
    // neighbouring hex; mobility decides whether the attacker has the component at all, and
    // without it moved is not applied.
    struct Case {
        const char* name;
        bool mobility;
        components::MovedThisTurn moved;
        float masm;
        bool otherHex;
        int32_t shots;
        int32_t lost;
    };
    // Three pistols fire three shots. Half of them is 1.5, rounded up to 2, so one is lost. Firing
    // from another hex has the same price even though the unit has not moved this turn. A unit
    // without a mobility component keeps all three.
    const Case cases[] = {
        { "standing", true, components::MovedThisTurn::No, 0.5f, false, 3, 0 },
        { "moved, half rounded up", true, components::MovedThisTurn::Normal, 0.5f, false, 2, 1 },
        { "moved, full rate", true, components::MovedThisTurn::Normal, 1.0f, false, 3, 0 },
        { "from another hex", true, components::MovedThisTurn::No, 0.5f, true, 2, 1 },
        { "another hex, nothing to move with", false, components::MovedThisTurn::No, 0.5f, true, 3, 0 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 3, "pistol"));
        // The share is written to link 0, the weapon that evaluateFrom fires. It overrides the
        // value of the unit's own weapon, not that of the specification other units share.
        r.entities.get<components::RangedWeaponComponent>(attacker)->links[0].masm = c.masm;
        if (c.mobility)
            moved(attacker, c.moved);
        const uint32_t target = r.unit(id++, infantry(r.hex(4, 2), 5, 4));
        const gamerules::SpaceCombat combat
            = evaluateFrom(attacker, target, r.hexAt(c.otherHex ? r.hex(3, 2) : r.hex(2, 2)));
        // Kept and lost shots add up to the three that a standing unit would fire.
        EXPECT_EQ(combat.getShots(), c.shots);
        EXPECT_EQ(combat.getShotsLostToMoving(), c.lost);
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, ShotsCountModelsRateOfFireAndBlastTargets)
{
    struct Case {
        const char* name;
        const char* weapon;
        int32_t models;
        bool singleModel;
        int32_t targetModels;
        int32_t shots;
    };
    // The rifle fires twice per model, 3 x 2 = 6, but three hit points in one body fire as one, 1
    // x 2. A blast multiplies by the models of the target instead: 2 launchers on 4 models make 8
    // shots.
    const Case cases[] = {
        { "rate of fire 2 per model", "rifle", 3, false, 4, 6 },
        { "one body fires once", "rifle", 3, true, 4, 2 },
        { "a blast strikes every target model", "frag-launcher", 2, false, 4, 8 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpaceUnit unit = shooter(r.hex(2, 2), c.models, c.weapon);
        unit.singleModel = c.singleModel;
        const uint32_t attacker = r.unit(id++, unit);
        const uint32_t target = r.unit(id++, infantry(r.hex(4, 2), c.targetModels, 4));
        EXPECT_EQ(evaluate(attacker, target).getShots(), c.shots);
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, RangeBeyondTheCutoffCostsOneSkillAndBeyondTheTableAllStrength)
{
    // The mod's "longRangeCutoff" is 4; the pistol's table ends at 2.
    struct Case {
        const char* weapon;
        int32_t column;
        int32_t range;
        int32_t skill;
        int32_t strength;
    };
    // The shooter stands in column 2, so column 6 is range 4. The cutoff itself still costs
    // nothing; range 5 brings skill 4 down to 3. The pistol at range 3 is past its table and has
    // strength 0 but keeps its full skill, as it is within the cutoff. Its wound roll is then 3 -
    // 0 = 3, while the rifle's 3 - 4 is raised to 2.
    const Case cases[] = {
        { "rifle", 6, 4, 4, 4 },
        { "rifle", 7, 5, 3, 4 },
        { "pistol", 5, 3, 4, 0 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 1, c.weapon));
        const uint32_t target = r.unit(id++, infantry(r.hex(c.column, 2), 1, 3));
        const gamerules::SpaceCombat combat = evaluate(attacker, target);
        EXPECT_EQ(combat.getRange(), c.range);
        EXPECT_EQ(combat.getSkill(), c.skill);
        EXPECT_EQ(combat.getStrength(), c.strength);
        // Toughness 3 minus strength, raised to 2.
        EXPECT_EQ(combat.getWoundRoll(), std::max(3 - c.strength, 2));
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, TheBestSaveIsChosenTiesGoingToArmourThenCover)
{
    // Rifle: AP 5. Scrub (4) gives partial soft cover (5+), Rocks (5) full (4+).
    struct Case {
        const char* name;
        float save;
        int32_t invulnerable;
        int32_t terrain;
        gamerules::SaveType type;
        int32_t roll;
        bool armourApplies;
    };
    // The lowest roll wins. An armour save stands only when its number is below the weapon's AP,
    // so 3 and 4 hold against AP 5 while 5 and 6 are pierced. With nothing to roll, the type stays
    // Armour with a roll of 7. Equal rolls go in the order armour, cover, invulnerable.
    const Case cases[] = {
        { "no save at all", 0, 0, 0, gamerules::SaveType::Armour, 7, false },
        { "armour 3+ is not pierced by AP 5", 3, 0, 0, gamerules::SaveType::Armour, 3, true },
        { "armour 5+ is pierced by AP 5", 5, 0, 0, gamerules::SaveType::Armour, 7, false },
        { "armour 4+ beats partial cover", 4, 0, 4, gamerules::SaveType::Armour, 4, true },
        { "armour ties full cover", 4, 0, 5, gamerules::SaveType::Armour, 4, true },
        { "full cover when the armour is pierced", 6, 0, 5, gamerules::SaveType::Cover, 4, false },
        { "cover ties invulnerable", 0, 5, 4, gamerules::SaveType::Cover, 5, false },
        { "invulnerable 3+ beats cover", 0, 3, 4, gamerules::SaveType::Invulnerable, 3, false },
        { "a save of 1 counts as 2", 1, 0, 0, gamerules::SaveType::Armour, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The terrain is part of the map, so each row builds its own. The row's terrain lies on
        // hex 3 under the target, and the attacker fires from hex 0, three hexes away.
        testsupport::SpaceRules rules(8, 4, { { 3, c.terrain } });
        SpaceUnit unit = shooter(0);
        const uint32_t attacker = rules.unit(10, unit);
        const uint32_t target = rules.unit(11, infantry(3, 2, 4, c.save, c.invulnerable));
        const gamerules::SpaceCombat combat(attacker, attacker, target, 0, rules.world(), rules.entities,
            rules.graph.combatInfo, rules.graph.positionInfo, rules.graph.mod);
        EXPECT_EQ(combat.getSaveType(), c.type);
        EXPECT_EQ(combat.getSaveRoll(), c.roll);
        // The last factor of the loss chance below is the chance that the save fails: roll 4 fails
        // on three faces, giving 4/6 x 5/6 x 3/6 = 0.278, and roll 7 fails on all six, giving 1.
        EXPECT_EQ(combat.doesArmourSaveApply(), c.armourApplies);
        // Skill 4 hits on 4+, strength 4 against toughness 4 wounds on 2+.
        EXPECT_NEAR(combat.getLossChancePerShot(),
            plainAtLeast(3) * (5.0f / 6.0f) * (static_cast<float>(c.roll - 1) / 6.0f), 1e-6f);
    }
}

TEST_F(SpaceCombatTest, AGuaranteedAttackExpectsAtLeastOneLoss)
{
    // The pistol guarantees a loss at range 1 and not beyond.
    struct Case {
        const char* name;
        int32_t models;
        int32_t column;
        float expectedAtLeast;
        bool guaranteed;
    };
    // The shooter is in column 2, so column 3 is range 1 and column 4 range 2. The guarantee does
    // not depend on the number of shots: with no models firing the dice can do nothing, yet one
    // loss is still expected.
    const Case cases[] = {
        { "adjacent, tiny chance", 1, 3, 1.0f, true },
        { "adjacent, no models firing", 0, 3, 1.0f, true },
        { "two hexes away", 1, 4, 0.0f, false },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), c.models, "pistol", 1));
        // Skill 1 hits only on a six and the 2+ save fails only on a one, so a shot costs at most
        // 1/36, about 0.028. An expected loss of exactly 1 can then come only from the guarantee.
        const uint32_t target = r.unit(id++, infantry(r.hex(c.column, 2), 5, 9, 2));
        const gamerules::SpaceCombat combat = evaluate(attacker, target);
        EXPECT_EQ(combat.isGuaranteed(), c.guaranteed);
        EXPECT_LT(combat.getLossChancePerShot() * static_cast<float>(combat.getShots()), 0.1f);
        if (c.guaranteed)
            EXPECT_EQ(combat.getResult(), 1.0f);
        else
            EXPECT_LT(combat.getResult(), 0.1f);
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, MissingPartsGiveNothingAndSayWhy)
{
    struct Case {
        const char* name;
        bool attackerDefence;
        bool targetDefence;
        const char* weapon;
        const char* message;
    };
    const Case cases[] = {
        { "attacker", false, true, "rifle", "Entity 10 lacks necessary components for attack" },
        { "target", true, false, "rifle", "Entity 11 lacks necessary components for defence" },
        { "weapons", true, true, "", "Entity 10 (inner 10) lacks ranged weapon component in combat" },
    };
    // Each row starts from new rules because it removes parts of the units, and because the
    // messages name ids 10 and 11.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SpaceRules rules;
        rules.unit(10, shooter(rules.hex(2, 2), 3, c.weapon));
        rules.unit(11, infantry(rules.hex(4, 2), 3, 1));
        if (!c.attackerDefence)
            rules.entities.removeComponent(10, components::ComponentType::SpaceDefence);
        if (!c.targetDefence)
            rules.entities.removeComponent(11, components::ComponentType::SpaceDefence);
        // The capture starts just before the evaluation that logs the message. An evaluation that
        // cannot go on reports an expected loss of 0 and a certainty of no loss, values a caller
        // can use without a special case.
        testsupport::LogCapture log;
        const gamerules::SpaceCombat combat(10, 10, 11, 0, rules.world(), rules.entities,
            rules.graph.combatInfo, rules.graph.positionInfo, rules.graph.mod);
        EXPECT_EQ(combat.getResult(), 0.0f);
        EXPECT_EQ(combat.getNoLossChance(), 1.0f);
        EXPECT_TRUE(log.contains(c.message));
    }
}

TEST_F(SpaceCombatTest, TheSectorDependsOnTheAngleFromTheFacingWithItsOffsets)
{
    // Only the hexes matter here: the sector is computed from two positions and a facing, with no
    // units placed. The attacker is two columns from the target in the same row.
    const staticmodel::Hex& target = *r.hexAt(r.hex(5, 5));
    const staticmodel::Hex& attacker = *r.hexAt(r.hex(7, 5));
    const engine::Vec2 toAttacker = attacker.getPosition() - target.getPosition();
    const double distance = std::hypot(toAttacker.x, toAttacker.y);
    const double base = std::atan2(toAttacker.y, toAttacker.x);
    // How far the 0.05 offset of the facing turns the sight line near each threshold.
    const double front = std::numbers::pi / 3;
    const double flank = 2 * std::numbers::pi / 3;
    // Seen from a point 0.05 ahead of the target, the angle to the attacker grows by about 0.05 x
    // sin(angle) / distance; from a point 0.05 behind it shrinks by as much. This is a first-order
    // value, which is enough because the cases stay at least half a shift from the thresholds.
    const double shiftFront = 0.05 * std::sin(front) / distance;
    const double shiftFlank = 0.05 * std::sin(flank) / distance;
    struct Case {
        const char* name;
        double angle;
        gamerules::AttackSector sector;
    };
    // The front ends at 60 degrees measured from the point ahead, and the flank at 120 degrees
    // measured from the point behind. Half a shift below the first threshold therefore already
    // lands on the flank, and half a shift above the second is still flank. Two shifts leave a
    // full one to spare, so the sector is the one the plain angle suggests.
    const Case cases[] = {
        { "head on", 0.0, gamerules::AttackSector::Front },
        { "well inside the front", front - 2 * shiftFront, gamerules::AttackSector::Front },
        { "the offset ahead pushes it to the flank", front - shiftFront / 2, gamerules::AttackSector::Flank },
        { "the offset behind keeps it on the flank", flank + shiftFlank / 2, gamerules::AttackSector::Flank },
        { "well past the flank", flank + 2 * shiftFlank, gamerules::AttackSector::Rear },
        { "from behind", std::numbers::pi, gamerules::AttackSector::Rear },
    };
    for (const Case& c : cases) {
        // Both signs are tried so that the left and right side of the target give the same sector.
        for (double sign : { 1.0, -1.0 }) {
            SCOPED_TRACE(testing::Message() << c.name << " " << sign);
            // Turning the facing away from the sight line by the angle puts the attacker at
            // exactly that angle, without moving either hex.
            const double heading = base - sign * c.angle;
            const engine::Vec2 facing { static_cast<float>(std::cos(heading)),
                static_cast<float>(std::sin(heading)) };
            EXPECT_EQ(gamerules::SpaceCombat::computeAttackSector(target, facing, attacker), c.sector);
        }
    }
}

TEST_F(SpaceCombatTest, AVehicleShowsTheArmourOfTheStruckSide)
{
    // Facing +x: an attacker to the east strikes the front, north-south the
    // flank, west the rear. Equal front and flank armour is never flanked.
    struct Case {
        const char* name;
        int32_t column;
        int32_t row;
        float flankArmour;
        gamerules::AttackSector sector;
        int32_t armour;
    };
    // The armour is cut to a whole number, so 13.7 counts as 13. In the last row the attacker
    // stands behind the vehicle, as in the row before, but flank equals front. The sector is then
    // Front and the weaker rear of 10 is not used.
    const Case cases[] = {
        { "front", 8, 5, 11, gamerules::AttackSector::Front, 13 },
        { "flank", 5, 8, 11, gamerules::AttackSector::Flank, 11 },
        { "rear", 2, 5, 11, gamerules::AttackSector::Rear, 10 },
        { "no weaker flank", 2, 5, 13.7f, gamerules::AttackSector::Front, 13 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(c.column, c.row), 1, "lascannon"));
        const uint32_t target = r.unit(id++, vehicle(r.hex(5, 5), 3, 13.7f, c.flankArmour, 10));
        const gamerules::SpaceCombat combat = evaluate(attacker, target);
        EXPECT_EQ(combat.getAttackSector(), c.sector);
        EXPECT_EQ(combat.getArmourValue(), c.armour);
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, PenetrationChanceFollowsStrengthArmourAndSpecialRules)
{
    // Lance cannon S9 plain, siege gun S8 ordnance, claw S5 rending; front armour varies.
    struct Case {
        const char* weapon;
        float armour;
        float chance;
    };
    const float sixth = 0.16666667f;
    const float eighteenth = 0.055555556f;
    // Reaching the armour is enough to count. Strength 9 against 10 does so even with a one,
    // against 12 from a 3 up, and against 16 not at all. Ordnance re-rolls a failure: strength 8
    // needs a 4 for 12, so it fails twice in 1/4 of the cases. Against 15 the re-roll does not
    // help, as 14 is the most it can reach.
    const Case cases[] = {
        { "lascannon", 10, 1.0f },
        { "lascannon", 12, 4.0f / 6.0f },
        { "lascannon", 15, 1.0f / 6.0f },
        { "lascannon", 16, 0.0f },
        { "siege-gun", 12, 1.0f - (3.0f / 6.0f) * (3.0f / 6.0f) },
        { "siege-gun", 15, 0.0f },
        // Rending: faces 1..5 from 7 and 8 up, the six always.
        { "claw", 8, 3 * sixth + sixth },
        // Six is 11, below 12: the D3 adds 1..3, all of which reach 12.
        { "claw", 12, 3 * eighteenth },
        // Only a D3 of 3 reaches 14.
        { "claw", 14, eighteenth },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weapon << " " << c.armour);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 1, c.weapon));
        // All three sides get the same armour, so the result does not depend on the sector that is
        // struck.
        const uint32_t target = r.unit(id++, vehicle(r.hex(4, 2), 3, c.armour, c.armour, c.armour));
        const gamerules::SpaceCombat combat = evaluate(attacker, target);
        EXPECT_NEAR(combat.getPenetrationChance(), c.chance, 1e-6f);
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, CompanionWeaponsOfTheGroupJoinUnlessSpentOrTheSame)
{
    const uint32_t attacker = r.unit(10, shooter(r.hex(2, 2), 2, "rifle"));
    auto& weapons = *r.entities.get<components::RangedWeaponComponent>(attacker);
    // Adds a weapon behind those the unit already has, so its index is its place in the list: the
    // unit's own rifle is 0 and the first one added is 1.
    const auto link = [&](const char* name, int32_t group, bool fired) {
        components::RangedWeaponLink entry;
        entry.weaponSpec = r.graph.weaponSpecs.getRangedWeaponSpec(name);
        entry.group = group;
        entry.fired = fired;
        weapons.links.push_back(entry);
    };
    link("lascannon", 0, false); // 1: joins
    link("rifle", 0, false); // 2: the same weapon
    link("pistol", 0, true); // 3: has fired
    link("autocannon", 1, false); // 4: another group
    link("heavy-gun", 0, false); // 5: joins
    const uint32_t target = r.unit(11, infantry(r.hex(4, 2), 3, 4));
    std::vector<gamerules::SpaceCombat> companions;
    // The evaluated attack is the rifle at index 0. Its group, weapon and index decide which links
    // may join, and it does not put itself in the list.
    evaluate(attacker, target)
        .collectGroupCombats(
            companions, r.entities, r.world(), r.graph.combatInfo, r.graph.positionInfo, r.graph.mod);
    ASSERT_EQ(companions.size(), 2u);
    // The companions keep the link's index, not their place in the result. Resolving one with the
    // index 1 instead of 5 would fire a different weapon.
    EXPECT_EQ(companions[0].getWeaponIndex(), 1);
    EXPECT_EQ(companions[1].getWeaponIndex(), 5);
    EXPECT_EQ(companions[1].getWeaponSpec()->getName(), "heavy-gun");
}

TEST_F(SpaceCombatTest, TheFactoryAndTheOrdersJudgeSpaceTargetsByTheseRules)
{
    // The squad carries a ranged and a close weapon, and the target is adjacent, so the same pair
    // can be judged for fire, melee and a charge.
    SpaceUnit squad = shooter(r.hex(2, 2), 4, "rifle", 4);
    squad.close = "combat-knife";
    const uint32_t attacker = r.unit(10, squad);
    SpaceUnit targetSpec = infantry(r.hex(3, 2), 5, 3, 5);
    targetSpec.close = "combat-knife";
    const uint32_t target = r.unit(11, targetSpec);
    const gamerules::SpaceCombat direct = evaluate(attacker, target);
    // Without a positive result the equalities below could hold between two evaluations that both
    // gave up with 0.
    ASSERT_GT(direct.getResult(), 0.0f);

    // The factory returns the expected loss and writes the chance of no loss through this
    // reference. The values are compared exactly, not within a tolerance, because the same
    // calculation has to run on both paths.
    float noLoss = 0.0f;
    const auto* rifle = r.graph.weaponSpecs.getRangedWeaponSpec("rifle");
    EXPECT_EQ(r.graph.combatFactory.evaluateRangedAttack(
                  attacker, attacker, target, r.world(), *rifle, 0, noLoss, nullptr),
        direct.getResult());
    EXPECT_EQ(noLoss, direct.getNoLossChance());
    // The computer player's view from two hexes back: a longer range, the same rules.
    noLoss = 0.0f;
    // The value is cleared first so that the result of the earlier call cannot satisfy the check.
    // From column 0 to the target in column 3 the range is 3, although the unit itself stays in
    // column 2.
    const gamerules::SpaceCombat fromBack = evaluateFrom(attacker, target, r.hexAt(r.hex(0, 2)));
    EXPECT_EQ(r.graph.combatFactory.evaluateRangedAttackForAI(attacker, attacker, target,
                  r.hexAt(r.hex(0, 2)), r.world(), *rifle, 0, components::NapoleonicFormation::Line, nullptr,
                  false, nullptr, noLoss, nullptr),
        fromBack.getResult());
    EXPECT_EQ(fromBack.getRange(), 3);
    EXPECT_EQ(noLoss, fromBack.getNoLossChance());

    const orders::RangedAttackOrder ranged(attacker, attacker, target, 0, rifle);
    const auto rangedCombat = ranged.makeCombat(r.world(), r.entities, r.graph.mod, r.graph.combatInfo,
        r.graph.positionInfo, r.graph.entityInfo, r.graph.replaySystem);
    // The order returns a general combat, and the cast proves which rules were picked. It also
    // guards the next line, which reads through the pointer.
    ASSERT_NE(dynamic_cast<const gamerules::SpaceCombat*>(rangedCombat.get()), nullptr);
    EXPECT_EQ(rangedCombat->getResult(), direct.getResult());

    const orders::MeleeOrder melee(attacker, target);
    const auto meleeCombat = melee.makeCombat(
        r.world(), r.entities, r.graph.mod, r.graph.combatInfo, r.graph.positionInfo, r.graph.entityInfo);
    const auto* meleeFight = dynamic_cast<const gamerules::SpaceCloseCombat*>(meleeCombat.get());
    ASSERT_NE(meleeFight, nullptr);
    EXPECT_FALSE(meleeFight->isImpact());
    // The charge gets the hex it starts from and the hex of the target. It differs from the melee
    // above only in the impact flag, which adds one attack per model: eight attacks instead of
    // four, hence the higher expected loss.
    const orders::ChargeOrder charge(
        attacker, static_cast<uint32_t>(r.hex(2, 2)), static_cast<uint32_t>(r.hex(3, 2)), target);
    const auto chargeCombat = charge.makeCombat(
        r.world(), r.entities, r.graph.mod, r.graph.combatInfo, r.graph.positionInfo, r.graph.entityInfo);
    const auto* chargeFight = dynamic_cast<const gamerules::SpaceCloseCombat*>(chargeCombat.get());
    ASSERT_NE(chargeFight, nullptr);
    EXPECT_TRUE(chargeFight->isImpact());
    EXPECT_GT(chargeFight->getExpectedDefenderLosses(), meleeFight->getExpectedDefenderLosses());
}

// ---- Dice ----

TEST_F(SpaceCombatTest, ToHitDiceFollowTheSkill)
{
    // One model, one rifle shot pair; toughness 0 wounds on 2+, no save.
    struct Case {
        const char* name;
        int32_t skill;
        std::vector<Draw> draws;
        int32_t losses;
        int32_t dice;
    };
    // All rolls to hit come before the wounds. In the first row a 2 hits, a 1 misses and the last
    // 2 wounds: three dice. At skill 0 the second die is drawn only after a six, so 6-5 hits, the
    // next 5 misses alone and a 2 wounds, four dice. At skill -1 the 5 is not enough, and 6-6 from
    // the second shot hits. At -2 even a six is not followed by another die.
    const Case cases[] = {
        { "skill 9 hits on 2+", 9, { Draw::d6(2), Draw::d6(1), Draw::d6(2) }, 1, 3 },
        { "skill 0: a six then 5+", 0, { Draw::d6(6), Draw::d6(5), Draw::d6(5), Draw::d6(2) }, 1, 4 },
        { "skill 0: a six then 4 misses", 0, { Draw::d6(6), Draw::d6(4), Draw::d6(5) }, 0, 3 },
        { "skill -1: a six then 5 misses", -1,
            { Draw::d6(6), Draw::d6(5), Draw::d6(6), Draw::d6(6), Draw::d6(3) }, 1, 5 },
        { "skill -2: each shot uses one die and misses", -2, { Draw::d6(6), Draw::d6(6) }, 0, 2 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 1, "rifle", c.skill));
        const uint32_t target = r.unit(id++, infantry(r.hex(5, 2), 5, 0));
        const uint32_t state = testsupport::dieStateGiving(c.draws);
        const Outcome outcome = resolve(attacker, target, state);
        EXPECT_EQ(hitPoints(target), 5 - c.losses);
        // In these rows the loss and the miss flag go together, as no attack is guaranteed and
        // each hit also wounds.
        EXPECT_EQ(outcome.missed, c.losses == 0);
        EXPECT_EQ(r.graph.die.getState(), testsupport::stateAfterDraws(state, c.dice));
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, WoundsAndSavesTakeTheirOwnDice)
{
    // Rifle (S4, AP5), 1 model, skill 5: two shots. Toughness 6 wounds on 2+.
    struct Case {
        const char* name;
        float save;
        std::vector<Draw> draws;
        int32_t losses;
        int32_t dice;
    };
    // Skill 5 hits on 2+, and 6 - 4 gives a wound on 2+. The dice come in stages: all hits, then a
    // wound per hit, then a save per wound. In the second row two hits and two wounds lead to two
    // saves, of which the 3 holds and the 2 fails. In the third one hit fails to wound and no save
    // follows, so only three dice are used.
    const Case cases[] = {
        { "no save: every wound counts", 0, { Draw::d6(3), Draw::d6(4), Draw::d6(2), Draw::d6(2) }, 2, 4 },
        { "3+ save: one saved", 3,
            { Draw::d6(3), Draw::d6(4), Draw::d6(2), Draw::d6(2), Draw::d6(3), Draw::d6(2) }, 1, 6 },
        { "a failed wound draws no save", 3, { Draw::d6(3), Draw::d6(1), Draw::d6(1) }, 0, 3 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 1, "rifle", 5));
        // The rifle's AP 5 does not pierce a 3+ save, so the armour counts in the rows that have
        // it.
        const uint32_t target = r.unit(id++, infantry(r.hex(5, 2), 5, 6, c.save));
        const uint32_t state = testsupport::dieStateGiving(c.draws);
        resolve(attacker, target, state);
        EXPECT_EQ(hitPoints(target), 5 - c.losses);
        EXPECT_EQ(r.graph.die.getState(), testsupport::stateAfterDraws(state, c.dice));
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, AFailedGuaranteedAttackStillCostsOneAndIsNoMiss)
{
    struct Case {
        const char* name;
        bool armoured;
    };
    // Infantry and vehicles lose hit points by different rules, wounds and armour rolls, so the
    // guarantee is checked for both.
    for (const Case c : { Case { "infantry", false }, Case { "vehicle", true } }) {
        SCOPED_TRACE(c.name);
        testsupport::SpaceRules rules;
        rules.side(kBlueSpaceCombat);
        rules.side(kRedSpaceCombat);
        // The target is one hex away, where the pistol guarantees a loss. Skill 2 needs a 5, so
        // the single shot misses with the drawn 1, and the loss can come only from the guarantee.
        const uint32_t attacker = rules.unit(10, shooter(rules.hex(2, 2), 1, "pistol", 2));
        const uint32_t target = rules.unit(
            11, c.armoured ? vehicle(rules.hex(3, 2), 4, 14, 14, 14) : infantry(rules.hex(3, 2), 4, 4));
        testsupport::setDieState(rules.graph.die, testsupport::dieStateGiving({ Draw::d6(1) }));
        int32_t sector = 0;
        bool indirect = false;
        // Starts true so that the false checked below must have been written by the resolution.
        bool missed = true;
        std::vector<uint32_t> victims;
        gamerules::SpaceCombat::resolve(attacker, attacker, target, 0, rules.world(), rules.entities, {},
            rules.graph.combatInfo, rules.graph.positionInfo, sector, indirect, missed,
            rules.graph.eventManager, false, victims, rules.graph.playerManager, rules.graph.mod,
            rules.graph.die);
        EXPECT_FALSE(missed);
        EXPECT_EQ(rules.entities.get<components::HitPointsComponent>(target)->current, 3);
    }
}

TEST_F(SpaceCombatTest, ArmourPiercingSetsTheBonusOfTheEffectDie)
{
    // One hit (a 6), it penetrates armour 1 whatever the die, no save, then an
    // effect die of 3 plus the bonus: 6 immobilised, 5 weapon destroyed, 4
    // crew stunned, 3 nothing. The target carries no weapon, so no pick is drawn.
    struct Case {
        const char* weapon;
        components::BuffType buff;
        int32_t count;
    };
    // The bonus depends on the weapon: 3 + 3 for the pistol, 3 + 2 for the lascannon, 3 + 1 for
    // the autocannon and 3 + 0 for the heavy gun. The lascannon's result is to destroy a weapon,
    // but the target has none, so the count is 0. The heavy gun reaches 3 and has no effect.
    const Case cases[] = {
        { "pistol", components::BuffType::Immobilised, 1 },
        { "lascannon", components::BuffType::WeaponDestroyed, 0 },
        { "autocannon", components::BuffType::CrewStunned, 1 },
        { "heavy-gun", components::BuffType::CrewStunned, 0 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 1, c.weapon, 5));
        const uint32_t target = r.unit(id++, vehicle(r.hex(4, 2), 3, 1, 1, 1));
        moved(target, components::MovedThisTurn::No);
        // The dice are the roll to hit, the armour roll and the effect die, in that order. A
        // fourth draw would mean that a weapon was picked, which the final die state rules out.
        const uint32_t state = testsupport::dieStateGiving({ Draw::d6(6), Draw::d6(4), Draw::d6(3) });
        resolve(attacker, target, state);
        EXPECT_EQ(hitPoints(target), 2);
        EXPECT_EQ(buffCount(target, c.buff), c.count);
        // The sum over the three buffs shows that no other effect came along with the expected
        // one.
        const int32_t total = buffCount(target, components::BuffType::Immobilised)
            + buffCount(target, components::BuffType::CrewStunned)
            + buffCount(target, components::BuffType::WeaponDestroyed);
        EXPECT_EQ(total, c.count);
        EXPECT_EQ(r.graph.die.getState(), testsupport::stateAfterDraws(state, 3));
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, RendingAndOrdnanceDiceAgainstArmour)
{
    // Claw: S5 rending (AP2, +1); siege gun: S8 ordnance (AP2, +1). One hit on a
    // 6; the effect die (if any) is a 1: no effect, each unsaved hit costs one.
    struct Case {
        const char* name;
        const char* weapon;
        float armour;
        std::vector<Draw> draws;
        int32_t losses;
        int32_t dice;
    };
    // Rending adds the D3 only to a six: 5 + 6 + 1 = 12 equals the armour and glances, 5 + 6 + 3 =
    // 14 penetrates. A five makes 10 and ends there. Ordnance rolls once more when short and must
    // keep the new die: 8 + 3 = 11 becomes 8 + 1 = 9. A glance costs one hit point and draws no
    // effect die, so the penetrating row uses one die more than the glancing one.
    const Case cases[] = {
        { "rending six plus D3 1 glances on 12", "claw", 12, { Draw::d6(6), Draw::d6(6), Draw::d3(1) }, 1,
            3 },
        { "rending six plus D3 3 penetrates 12", "claw", 12,
            { Draw::d6(6), Draw::d6(6), Draw::d3(3), Draw::d6(1) }, 1, 4 },
        { "rending five falls short, no re-roll", "claw", 12, { Draw::d6(6), Draw::d6(5) }, 0, 2 },
        { "ordnance short: re-rolled into a glance", "siege-gun", 12,
            { Draw::d6(6), Draw::d6(2), Draw::d6(4) }, 1, 3 },
        { "ordnance short: the re-roll stands", "siege-gun", 12, { Draw::d6(6), Draw::d6(3), Draw::d6(1) }, 0,
            3 },
        { "ordnance reaching the armour keeps its die", "siege-gun", 12, { Draw::d6(6), Draw::d6(4) }, 1, 2 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 1, c.weapon, 5));
        // Far from everything else, so the siege gun's blast finds nobody.
        const uint32_t target = r.unit(id++, vehicle(r.hex(4, 2), 3, c.armour, c.armour, c.armour));
        const uint32_t state = testsupport::dieStateGiving(c.draws);
        resolve(attacker, target, state);
        // The losses are counted from 3 hit points and do not reach 0 in these rows, so the
        // vehicle survives and the effect of each roll stays visible.
        EXPECT_EQ(hitPoints(target), 3 - c.losses);
        EXPECT_EQ(r.graph.die.getState(), testsupport::stateAfterDraws(state, c.dice));
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, ExplosionsAndRepeatedDamage)
{
    // Pistol: AP none, +3. One hit on a 6 penetrating armour 1, effect die e.
    struct Case {
        // superHeavy changes what an explosion does, and alreadyImmobilised gives the target the
        // buff before the shot. left is what remains of hitPoints, immobilisedBuffs the number of
        // entries afterwards.
        const char* name;
        int32_t hitPoints;
        bool superHeavy;
        bool alreadyImmobilised;
        std::vector<Draw> draws;
        int32_t left;
        int32_t immobilisedBuffs;
    };
    // The effect die gets +3. A 4 makes 7, an explosion that takes all six hit points. A
    // super-heavy loses 1 for the hit plus the extra D6: with a 5 and then a 3, 9 - 1 - 3 = 5. A
    // total of 6 immobilises an ordinary vehicle, while a super-heavy only pays for the hit, 9 - 1
    // = 8. If the target is immobilised already, the result costs a second point, 6 - 2 = 4, and
    // no second buff is stored.
    const Case cases[] = {
        { "an explosion takes everything", 6, false, false, { Draw::d6(6), Draw::d6(1), Draw::d6(4) }, 0, 0 },
        { "a super-heavy explosion adds a D6", 9, true, false,
            { Draw::d6(6), Draw::d6(1), Draw::d6(5), Draw::d6(3) }, 5, 0 },
        { "a super-heavy shrugs off a 6", 9, true, false, { Draw::d6(6), Draw::d6(1), Draw::d6(3) }, 8, 0 },
        { "a second Immobilised costs one more", 6, false, true, { Draw::d6(6), Draw::d6(1), Draw::d6(3) }, 4,
            1 },
        { "a first Immobilised costs the hit only", 6, false, false,
            { Draw::d6(6), Draw::d6(1), Draw::d6(3) }, 5, 1 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = r.unit(id++, shooter(r.hex(2, 2), 1, "pistol", 5));
        SpaceUnit unit = vehicle(r.hex(4, 2), c.hitPoints, 1, 1, 1);
        unit.superHeavy = c.superHeavy;
        const uint32_t target = r.unit(id++, unit);
        moved(target, components::MovedThisTurn::No);
        if (c.alreadyImmobilised)
            r.add<components::BuffComponent>(target).addBuff(
                static_cast<int32_t>(components::BuffType::Immobilised), 0);
        const Outcome outcome = resolve(attacker, target, testsupport::dieStateGiving(c.draws));
        EXPECT_EQ(hitPoints(target), c.left);
        // The return value of the resolution reports a kill, so it must be true exactly when no
        // hit points are left.
        EXPECT_EQ(outcome.destroyed, c.left == 0);
        EXPECT_EQ(buffCount(target, components::BuffType::Immobilised), c.immobilisedBuffs);
        r.entities.destroyEntity(attacker, state::RemovalReason::RuleRemoved);
        r.entities.destroyEntity(target, state::RemovalReason::RuleRemoved);
    }
}

TEST_F(SpaceCombatTest, TheDestroyedWeaponIsPickedByTheNextDraw)
{
    // Lance cannon (AP1, +2): effect die 3 is 5, weapon destroyed. The target
    // and its attached child both carry weapons: next() % 2 picks one.
    for (int32_t pick : { 0, 1 }) {
        SCOPED_TRACE(pick);
        // Each pick needs a fresh target, since the first would leave a buff behind, and the ids
        // of hull and turret stay the same.
        testsupport::SpaceRules rules;
        rules.side(kBlueSpaceCombat);
        rules.side(kRedSpaceCombat);
        std::vector<gamerules::EventReport> seen;
        rules.graph.eventManager.addEventReportListener(
            [&](const gamerules::EventReport& report) { seen.push_back(report); });
        const uint32_t attacker = rules.unit(10, shooter(rules.hex(2, 2), 1, "lascannon", 5));
        SpaceUnit hull = vehicle(rules.hex(4, 2), 3, 1, 1, 1);
        // The pick runs over the hull's own weapon first and then those of its children. Index 0
        // is thus the autocannon on the hull and index 1 the heavy gun on the turret.
        hull.ranged = "autocannon";
        const uint32_t target = rules.unit(11, hull);
        SpaceUnit turretSpec = vehicle(rules.hex(4, 2), 1, 1, 1, 1);
        turretSpec.ranged = "heavy-gun";
        const uint32_t turret = rules.unit(12, turretSpec);
        // The turret is a unit of its own and becomes part of the hull only through this link.
        // Without it there would be one weapon to pick from.
        components::ChildLink link;
        link.entity = turret;
        rules.add<components::ChildLinksComponent>(target).links.push_back(link);
        uint32_t buffEvents = 0;
        rules.graph.eventManager.addListener([&](const scripting::EventData& event) {
            buffEvents += event.type == scripting::EventId::BuffAdded ? 1u : 0u;
        });

        testsupport::setDieState(rules.graph.die,
            testsupport::dieStateGiving({ Draw::d6(6), Draw::d6(6), Draw::d6(3), Draw::pick(pick, 2) }));
        int32_t sector = 0;
        bool indirect = false;
        bool missed = true;
        std::vector<uint32_t> victims;
        gamerules::SpaceCombat::resolve(attacker, attacker, target, 0, rules.world(), rules.entities, {},
            rules.graph.combatInfo, rules.graph.positionInfo, sector, indirect, missed,
            rules.graph.eventManager, true, victims, rules.graph.playerManager, rules.graph.mod,
            rules.graph.die);
        // The buff goes to the entity that carries the picked weapon, which may be the child and
        // not the unit that was fired at.
        const uint32_t picked = pick == 0 ? target : turret;
        const uint32_t spared = pick == 0 ? turret : target;
        const auto* buffs = rules.entities.get<components::BuffComponent>(picked);
        ASSERT_NE(buffs, nullptr);
        EXPECT_TRUE(buffs->hasBuff(static_cast<int32_t>(components::BuffType::WeaponDestroyed)));
        // A buff component is created only when an effect needs it, so the spared entity has none
        // at all.
        EXPECT_EQ(rules.entities.get<components::BuffComponent>(spared), nullptr);
        EXPECT_EQ(buffEvents, 1u);
        // One resolution gives one report, and the destroyed weapon is its last line because the
        // pick is the last draw.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].lines.back(),
            std::string("  Weapon Destroyed: ") + (pick == 0 ? "autocannon" : "heavy-gun"));
    }
}

TEST_F(SpaceCombatTest, BlastDrawsForEnemiesNearTheTargetInAscendingIds)
{
    // Frag launcher (Large: 0.33 within one hex). The primary shot misses (a 1);
    // enemies 20 and 30 stand next to the target, friend 25 too, enemy 40 three
    // hexes off. Each struck enemy's own shot is a 1 as well.
    struct Case {
        const char* name;
        std::vector<Draw> draws;
        std::vector<uint32_t> victims;
    };
    // After the primary roll, each enemy near the target draws a number, and one below 0.33 is
    // struck. A struck unit's own shot is rolled at once, before the next unit draws, so in the
    // first row the D6 lies between the two chances. Friend 25 and the distant 40 take no draw:
    // when nobody is struck just three draws are used, one for the primary shot and one each for
    // 20 and 30.
    const Case cases[] = {
        { "the lower id draws first", { Draw::d6(1), Draw::below(0.33f), Draw::d6(1), Draw::atLeast(0.33f) },
            { 20 } },
        { "the higher id draws second",
            { Draw::d6(1), Draw::atLeast(0.33f), Draw::below(0.33f), Draw::d6(1) }, { 30 } },
        { "nobody struck", { Draw::d6(1), Draw::atLeast(0.33f), Draw::atLeast(0.33f) }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SpaceRules rules;
        rules.side(kBlueSpaceCombat);
        rules.side(kRedSpaceCombat);
        // Made in an order that differs from their ids.
        rules.unit(40, infantry(rules.hex(8, 5), 1, 3));
        rules.unit(30, infantry(rules.hex(6, 5), 1, 3));
        SpaceUnit friendSpec = infantry(rules.hex(5, 6), 1, 3);
        friendSpec.side = kBlueSpaceCombat;
        rules.unit(25, friendSpec);
        rules.unit(20, infantry(rules.hex(4, 5), 1, 3));
        const uint32_t target = rules.unit(11, infantry(rules.hex(5, 5), 1, 3));
        const uint32_t attacker = rules.unit(10, shooter(rules.hex(2, 5), 1, "frag-launcher", 5));
        std::vector<uint32_t> hitEvents;
        rules.graph.eventManager.addListener([&](const scripting::EventData& event) {
            if (event.type == scripting::EventId::Hit)
                hitEvents.push_back(static_cast<const scripting::EventArgsHit&>(event).hitEntity);
        });
        const uint32_t state = testsupport::dieStateGiving(c.draws);
        testsupport::setDieState(rules.graph.die, state);
        int32_t sector = 0;
        bool indirect = false;
        // Starts false, so that the miss must be reported by the resolution.
        bool missed = false;
        std::vector<uint32_t> victims;
        gamerules::SpaceCombat::resolve(attacker, attacker, target, 0, rules.world(), rules.entities,
            { 1, 2, 3 }, rules.graph.combatInfo, rules.graph.positionInfo, sector, indirect, missed,
            rules.graph.eventManager, false, victims, rules.graph.playerManager, rules.graph.mod,
            rules.graph.die);
        EXPECT_TRUE(missed);
        EXPECT_EQ(victims, c.victims);
        // A struck unit raises a Hit event even though its shot misses, while the missed primary
        // shot raises none. The target itself is not listed among the victims.
        EXPECT_EQ(hitEvents, c.victims);
        EXPECT_EQ(rules.graph.die.getState(),
            testsupport::stateAfterDraws(state, static_cast<int32_t>(c.draws.size())));
    }
}

TEST_F(SpaceCombatTest, EachResolutionReportsItsDice)
{
    // Rifle, skill 4, two shots against toughness 6 with a 3+ save.
    const uint32_t attacker = r.unit(10, shooter(r.hex(2, 2), 1, "rifle", 4));
    const uint32_t target = r.unit(11, infantry(r.hex(5, 2), 5, 6, 3));
    resolve(attacker, target,
        testsupport::dieStateGiving({ Draw::d6(5), Draw::d6(2), Draw::d6(4), Draw::d6(1) }));
    ASSERT_EQ(reports.size(), 1u);
    // The texts are compared exactly, including the leading spaces that mark the dice lines. Each
    // dice line shows the faces with a letter for success or failure and the number of successes.
    // The 5 hits and the 2 misses, so one wound die follows. The 4 wounds, and the save of 1
    // fails, which leaves a total of 0 saves and one loss.
    const std::vector<std::string> expected = {
        " Ballistic skill=4 roll to hit=3+, attacks=2",
        "  Hits: 5H 2M   total=1",
        " Weapon strength=4, toughness=6, roll to wound=2+",
        "  Wounds: 4W   total=1",
        " Armour save=3; armour piercing=5; armour saves apply",
        " Roll to save=3+ (Armour)",
        "  Saves: 1N   total=0",
    };
    EXPECT_EQ(reports[0].kind, 0);
    EXPECT_EQ(reports[0].lines, expected);
    EXPECT_EQ(hitPoints(target), 4);
}

TEST_F(SpaceCombatTest, ACasualComputerSideIsEasierToHitByRangedFire)
{
    // Skill 3 needs a 4; a 3 hits only a Casual computer side.
    struct Case {
        const char* name;
        bool computer;
        components::AIDifficulty difficulty;
        bool hit;
    };
    const Case cases[] = {
        { "human side", false, components::AIDifficulty::Casual, false },
        { "casual computer", true, components::AIDifficulty::Casual, true },
        { "standard computer", true, components::AIDifficulty::Standard, false },
    };
    // The difficulty belongs to the side being fired at and is set when that side is created, so
    // each row needs its own rules. A null pointer makes a human side.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SpaceRules rules;
        rules.side(kBlueSpaceCombat);
        rules.side(kRedSpaceCombat, c.computer ? &c.difficulty : nullptr);
        const uint32_t attacker = rules.unit(10, shooter(rules.hex(2, 2), 1, "pistol", 3));
        // Range 2 lies inside the pistol's table but outside its guarantee, so the result depends
        // on the 3 alone. The six that follows is used only when the 3 hits, as the roll to wound.
        const uint32_t target = rules.unit(11, infantry(rules.hex(4, 2), 3, 0));
        testsupport::setDieState(rules.graph.die, testsupport::dieStateGiving({ Draw::d6(3), Draw::d6(6) }));
        int32_t sector = 0;
        bool indirect = false;
        bool missed = false;
        std::vector<uint32_t> victims;
        gamerules::SpaceCombat::resolve(attacker, attacker, target, 0, rules.world(), rules.entities, {},
            rules.graph.combatInfo, rules.graph.positionInfo, sector, indirect, missed,
            rules.graph.eventManager, false, victims, rules.graph.playerManager, rules.graph.mod,
            rules.graph.die);
        EXPECT_EQ(missed, !c.hit);
        // Only a Casual side is easier to hit by fire. Close combat is more generous and also
        // eases the roll against a Standard side.
        EXPECT_EQ(rules.entities.get<components::HitPointsComponent>(target)->current, c.hit ? 2 : 3);
    }
}

} // namespace

namespace
{

// What one blast attack leaves behind.
struct BlastRun {
    // The hash stands for the final state of the game; the other members record what happened on
    // the way. Two runs could end in the same state and still differ in their events or dice.
    uint64_t hash = 0;
    std::vector<std::string> logEntries;
    // Only the number of logged random values is kept, not the values themselves.
    size_t randomValues = 0;
    std::vector<std::vector<std::string>> reports;
    std::vector<std::string> events;
    std::vector<uint32_t> victims;
};

// Builds a whole game from nothing, so the die state is the only input and nothing carries over
// from an earlier run. A difference between two runs must then come from the resolution or the
// setup itself.
BlastRun runBlast(uint32_t dieState)
{
    testsupport::SpaceRules rules;
    rules.side(kBlueSpaceCombat);
    rules.side(kRedSpaceCombat);
    BlastRun run;
    rules.graph.eventManager.addEventReportListener(
        [&](const gamerules::EventReport& report) { run.reports.push_back(report.lines); });
    // For a hit, the struck unit and its strength change are added to the event's name, so that
    // two runs with hits on different units do not look alike.
    rules.graph.eventManager.addListener([&](const scripting::EventData& event) {
        std::string text = scripting::getEventIdName(event.type);
        if (event.type == scripting::EventId::Hit) {
            const auto& hit = static_cast<const scripting::EventArgsHit&>(event);
            text += " " + std::to_string(hit.hitEntity) + " " + std::to_string(hit.deltaStrength);
        }
        run.events.push_back(text);
    });
    const uint32_t attacker = rules.unit(10, shooter(rules.hex(2, 5), 2, "siege-gun", 4));
    const uint32_t target = rules.unit(11, vehicle(rules.hex(5, 5), 4, 11, 10, 9));
    rules.add<components::MobilityComponent>(target);
    // Six squads with ids 20 to 25 are placed in the columns on both sides of the target, to give
    // the blast several candidates. They are created in a fixed order, as ids and order are part
    // of what must repeat.
    uint32_t id = 20;
    for (int32_t column : { 4, 6 })
        for (int32_t row : { 4, 5, 6 })
            rules.unit(id++, infantry(rules.hex(column, row), 4, 4, 4));
    const auto* position = rules.entities.get<components::PositionComponent>(target);
    // Set last, after all units exist, so that the attack starts from this state whatever the
    // setup did with the die.
    testsupport::setDieState(rules.graph.die, dieState);
    int32_t sector = 0;
    bool indirect = false;
    bool missed = false;
    gamerules::SpaceCombat::resolve(attacker, attacker, target, 0, rules.world(), rules.entities,
        { position->x, position->y, position->z }, rules.graph.combatInfo, rules.graph.positionInfo, sector,
        indirect, missed, rules.graph.eventManager, false, run.victims, rules.graph.playerManager,
        rules.graph.mod, rules.graph.die);
    // Taken after the resolution, so it covers the losses of the target and of the struck squads.
    run.hash = rules.mod.headless().stateHash();
    for (const auto& entry : rules.graph.gameLog.getEntries())
        run.logEntries.push_back(entry.eventType + "|" + entry.triggerName + "|" + entry.newState);
    run.randomValues = rules.graph.gameLog.getRandomValues().size();
    return run;
}

TEST(SpaceCombatDeterminismTest, OneBlastAttackGivesTheSameStateAndRecordsTwice)
{
    // The value has to be one with which the blast strikes somebody; the check on the victims
    // below fails otherwise, as two attacks without effect would compare equal and prove little.
    const uint32_t state = 982451653u;
    const BlastRun first = runBlast(state);
    const BlastRun second = runBlast(state);
    // The attack did something worth comparing: dice were reported, units struck.
    ASSERT_FALSE(first.reports.empty());
    EXPECT_FALSE(first.victims.empty());
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.logEntries, second.logEntries);
    EXPECT_EQ(first.randomValues, second.randomValues);
    EXPECT_EQ(first.reports, second.reports);
    EXPECT_EQ(first.events, second.events);
    EXPECT_EQ(first.victims, second.victims);
}

} // namespace
