// Space-era close combat between units of the space test mod: attacks, hit and
// wound rolls, rear armour, and the dice of a resolution from known die states.
#include "gamerules/SpaceCloseCombat.h"

#include "events/EventData.h"
#include "gamerules/DieStates.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "support/LogCapture.h"
#include "support/SpaceMod.h"

#include <gtest/gtest.h>

using testsupport::Draw;
using testsupport::SpaceUnit;

namespace
{

constexpr uint32_t kBlue = 1;
constexpr uint32_t kRed = 2;

// The fixed toughness 4 and strength 4 make a hit wound on 2+, so the tests vary only the skills,
// models and weapon. The attacks per model stay at the default, which comes to one: four models
// built here strike back with four attacks in AChargeAddsOneAttackPerModel.
SpaceUnit fighter(
    uint32_t side, int32_t hex, int32_t models, int32_t weaponSkill, const char* weapon = "combat-knife")
{
    SpaceUnit unit;
    unit.side = side;
    unit.hex = hex;
    unit.models = models;
    unit.toughness = 4;
    unit.close = weapon;
    unit.weaponSkill = weaponSkill;
    unit.closeStrength = 4;
    return unit;
}

class SpaceCloseCombatTest : public ::testing::Test
{
protected:
    // Both sides are registered before a test creates units, because the units carry these side
    // ids.
    SpaceCloseCombatTest()
    {
        r.side(kBlue);
        r.side(kRed);
    }
    // Dereferences the component without a check, so it may be called only for a unit that has a
    // close weapon. The tests with unarmed defenders ask it for the attacker alone.
    const staticmodel::CloseWeaponSpec* weaponOf(uint32_t id)
    {
        return r.entities.get<components::CloseWeaponComponent>(id)->weaponSpec;
    }
    gamerules::SpaceCloseCombat fight(uint32_t attacker, uint32_t defender, bool impact)
    {
        return gamerules::SpaceCloseCombat(attacker, defender, weaponOf(attacker), impact, r.entities);
    }
    // Setting the die state first makes the next draw the first one in the test's list. Without it
    // the dice would continue from wherever the previous row left the shared die.
    void resolve(uint32_t attacker, uint32_t defender, bool impact, uint32_t state)
    {
        testsupport::setDieState(r.graph.die, state);
        gamerules::SpaceCloseCombat::resolve(attacker, defender, weaponOf(attacker), impact, r.entities, 1,
            r.graph.eventManager, r.graph.playerManager, r.graph.die);
    }
    int32_t hitPoints(uint32_t id) { return r.entities.get<components::HitPointsComponent>(id)->current; }
    // Clears a row's units so that the next row can put new ones on the same hexes of the shared
    // map.
    void remove(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            r.entities.destroyEntity(id, state::RemovalReason::RuleRemoved);
    }

    testsupport::SpaceRules r;
};

TEST_F(SpaceCloseCombatTest, WeaponSkillsSetTheRollToHit)
{
    // hitRoll is the lowest face with which the attacker hits, backRoll the same for the defender
    // striking back.
    struct Case {
        int32_t attacker;
        int32_t defender;
        int32_t hitRoll;
        int32_t backRoll;
    };
    // The higher skill hits on 3+, equal skills on 4+. The lower skill needs 4+, or 5+ once the
    // opponent has more than double: 4 is exactly twice 2 and still gives 4+, while 7 against 3
    // gives 5+. With one attack, that first row expects 2/6 x 5/6 = 0.278 losses.
    const Case cases[] = {
        { 3, 7, 5, 3 },
        { 4, 4, 4, 4 },
        { 5, 4, 3, 4 },
        { 2, 4, 4, 3 },
        { 1, 3, 5, 3 },
    };
    // The counter runs on across the rows, so an id is not reused after its unit has been
    // destroyed.
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attacker << " against " << c.defender);
        const uint32_t attacker = r.unit(id++, fighter(kBlue, r.hex(2, 2), 1, c.attacker));
        const uint32_t defender = r.unit(id++, fighter(kRed, r.hex(3, 2), 1, c.defender));
        const gamerules::SpaceCloseCombat combat = fight(attacker, defender, false);
        EXPECT_EQ(combat.getAttackerStrike().hitRoll, c.hitRoll);
        EXPECT_EQ(combat.getDefenderStrike().hitRoll, c.backRoll);
        // Strength 4 against toughness 4 wounds on 2+.
        EXPECT_NEAR(combat.getExpectedDefenderLosses(),
            static_cast<float>(7 - c.hitRoll) / 6.0f * (5.0f / 6.0f), 1e-6f);
        remove({ attacker, defender });
    }
}

TEST_F(SpaceCloseCombatTest, AChargeAddsOneAttackPerModel)
{
    // base is the number of attacks without the charge and extra what the charge adds; attacks
    // must be their sum.
    struct Case {
        const char* name;
        bool singleModel;
        int32_t models;
        int32_t attacksPerModel;
        bool impact;
        int32_t base;
        int32_t extra;
    };
    // A single-model unit strikes as one body whatever its model count: 3 models with 2 attacks
    // give 2, not 6, and the charge adds 1. Five separate models give 5 x 1 and a bonus of 5.
    // Without impact the bonus is 0, leaving 5 x 2 = 10.
    const Case cases[] = {
        { "single-model charger", true, 3, 2, true, 2, 1 },
        { "five models charging", false, 5, 1, true, 5, 5 },
        { "five models in melee", false, 5, 2, false, 10, 0 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpaceUnit unit = fighter(kBlue, r.hex(2, 2), c.models, 4);
        unit.singleModel = c.singleModel;
        unit.closeAttacks = c.attacksPerModel;
        const uint32_t attacker = r.unit(id++, unit);
        const uint32_t defender = r.unit(id++, fighter(kRed, r.hex(3, 2), 4, 4));
        const gamerules::SpaceCloseCombat combat = fight(attacker, defender, c.impact);
        EXPECT_EQ(combat.getAttackerStrike().baseAttacks, c.base);
        EXPECT_EQ(combat.getAttackerStrike().impactAttacks, c.extra);
        EXPECT_EQ(combat.getAttackerStrike().attacks, c.base + c.extra);
        // The defender never gets the bonus.
        EXPECT_EQ(combat.getDefenderStrike().impactAttacks, 0);
        EXPECT_EQ(combat.getDefenderStrike().attacks, 4);
        remove({ attacker, defender });
    }
}

TEST_F(SpaceCloseCombatTest, CloseAttacksStrikeTheRearArmour)
{
    // Power fist: strength 8. Rear armour varies; front and flank are far higher.
    struct Case {
        const char* name;
        float rear;
        float perAttack; // glancing + 2 x penetrating, before the hit chance
        std::vector<Draw> draws;
        int32_t losses;
    };
    const float sixth = 0.16666667f;
    // Strength plus die equal to the armour glances for one loss, more penetrates for two. Against
    // 10, a 2 glances (1/6) and 3 to 6 penetrate (4/6 x 2), 1.5 in all. Against 14 only a six
    // arrives, as a glance; against 15 the best total, 14, falls short. In draws the first die is
    // the roll to hit, the second the armour roll.
    const Case cases[] = {
        { "equal strength always penetrates", 8, 2.0f, { Draw::d6(4), Draw::d6(1) }, 2 },
        { "six below glances on a six", 14, sixth, { Draw::d6(4), Draw::d6(6) }, 1 },
        { "six below: a five does nothing", 14, sixth, { Draw::d6(4), Draw::d6(5) }, 0 },
        { "two below: a five penetrates", 10, sixth + 2.0f * 4.0f / 6.0f, { Draw::d6(4), Draw::d6(5) }, 2 },
        { "seven below cannot hurt", 15, 0.0f, { Draw::d6(4), Draw::d6(6) }, 0 },
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attacker = r.unit(id++, fighter(kBlue, r.hex(2, 2), 1, 4, "power-fist"));
        SpaceUnit tank;
        tank.side = kRed;
        tank.hex = r.hex(3, 2);
        tank.models = 4;
        tank.armoured = true;
        tank.singleModel = true;
        // Strength 8 plus a six is 14, so armour 20 cannot be hurt. A loss in this test can
        // therefore only come from the rear value.
        tank.front = 20;
        tank.flank = 20;
        tank.rear = c.rear;
        const uint32_t defender = r.unit(id++, tank);
        const gamerules::SpaceCloseCombat combat = fight(attacker, defender, false);
        // Skill 4 against a vehicle without a close weapon (skill 1): hits on 3+.
        EXPECT_EQ(combat.getAttackerStrike().hitRoll, 3);
        EXPECT_NEAR(combat.getAttackerStrike().chancePerAttack, 4.0f / 6.0f * c.perAttack, 1e-6f);
        resolve(attacker, defender, false, testsupport::dieStateGiving(c.draws));
        EXPECT_EQ(hitPoints(defender), 4 - c.losses);
        remove({ attacker, defender });
    }
}

TEST_F(SpaceCloseCombatTest, LossesNeverExceedTheVictimsHitPoints)
{
    // A single-model charger with two attacks and user strength 4 against
    // toughness 1 (2+): three attacks. The defender has 2 hit points.
    SpaceUnit charger = fighter(kBlue, r.hex(2, 2), 1, 4);
    charger.singleModel = true;
    charger.closeAttacks = 2;
    const uint32_t attacker = r.unit(10, charger);
    SpaceUnit victim = fighter(kRed, r.hex(3, 2), 2, 4);
    victim.toughness = 1;
    const uint32_t defender = r.unit(11, victim);
    // The expected loss is 3 x 1/2 x 5/6 = 1.25, which is below the victim's 2 hit points. It is
    // the dice further down, with three wounds on two hit points, that run into the limit.
    const gamerules::SpaceCloseCombat combat = fight(attacker, defender, true);
    EXPECT_EQ(combat.getAttackerStrike().attacks, 3);
    EXPECT_LE(combat.getExpectedDefenderLosses(), 2.0f);
    EXPECT_NEAR(combat.getExpectedDefenderLosses(), 3.0f * 0.5f * (5.0f / 6.0f), 1e-6f);

    // Records the strength change of each Hit event in the order raised: the attack first, then
    // the strike back. The limit shows as -2 for three wounds, and a strike without effect still
    // reports 0. The cast is valid only after the type check.
    std::vector<int32_t> deltas;
    r.graph.eventManager.addListener([&](const scripting::EventData& event) {
        if (event.type == scripting::EventId::Hit)
            deltas.push_back(static_cast<const scripting::EventArgsHit&>(event).deltaStrength);
    });
    // Three hits, three wounds; the defender's two attacks miss.
    resolve(attacker, defender, true,
        testsupport::dieStateGiving(
            { Draw::d6AtLeast(4), Draw::d6AtLeast(4), Draw::d6AtLeast(4), Draw::d6AtLeast(2),
                Draw::d6AtLeast(2), Draw::d6AtLeast(2), Draw::d6AtMost(3), Draw::d6AtMost(3) }));
    EXPECT_EQ(hitPoints(defender), 0);
    EXPECT_EQ(hitPoints(attacker), 1);
    EXPECT_EQ(deltas, (std::vector<int32_t> { -2, 0 }));
}

TEST_F(SpaceCloseCombatTest, ADefenderWithoutACloseWeaponDoesNotStrikeBack)
{
    const uint32_t attacker = r.unit(10, fighter(kBlue, r.hex(2, 2), 3, 4));
    // Clearing the weapon name leaves the defender without a close weapon, so fight may still be
    // called with this unit as defender but not as attacker.
    SpaceUnit unarmed = fighter(kRed, r.hex(3, 2), 3, 4);
    unarmed.close.clear();
    const uint32_t defender = r.unit(11, unarmed);
    // The capture has to exist before the combat is built, because the message is logged during
    // the evaluation. The message names id 11, so the defender's id is fixed here.
    testsupport::LogCapture log;
    const gamerules::SpaceCloseCombat combat = fight(attacker, defender, false);
    EXPECT_TRUE(log.contains("Non-phasing entity 11 lacks a close combat weapon."));
    EXPECT_EQ(combat.getDefenderStrike().weapon, nullptr);
    EXPECT_EQ(combat.getExpectedAttackerLosses(), 0.0f);
    EXPECT_GT(combat.getExpectedDefenderLosses(), 0.0f);
    resolve(
        attacker, defender, false, testsupport::dieStateGiving({ Draw::d6(6), Draw::d6(6), Draw::d6(6) }));
    EXPECT_EQ(hitPoints(attacker), 3);
}

TEST_F(SpaceCloseCombatTest, ComputerSidesBelowHardAreEasierToHit)
{
    // Equal skills: 4+ to hit. A 3 hits a Casual or Standard computer side.
    struct Case {
        const char* name;
        bool computer;
        components::AIDifficulty difficulty;
        bool hit;
    };
    const Case cases[] = {
        { "human side", false, components::AIDifficulty::Standard, false },
        { "casual computer", true, components::AIDifficulty::Casual, true },
        { "standard computer", true, components::AIDifficulty::Standard, true },
        { "hard computer", true, components::AIDifficulty::Hard, false },
    };
    // Each row builds its own rules, since a side's difficulty is given when the side is created.
    // A null pointer makes it a human side.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SpaceRules rules;
        rules.side(kBlue);
        rules.side(kRed, c.computer ? &c.difficulty : nullptr);
        const uint32_t attacker = rules.unit(10, fighter(kBlue, rules.hex(2, 2), 1, 4));
        SpaceUnit unarmed = fighter(kRed, rules.hex(3, 2), 3, 4);
        unarmed.close.clear();
        // Without a close weapon its skill counts as 1; give it one that does not strike.
        const uint32_t defender = rules.unit(11, unarmed);
        // With skill 1 the attacker's skill 4 would hit on 3+, and the drawn 3 would hit in every
        // row. Skill 4 brings the roll back to 4+, so the 3 hits only where the computer side's
        // difficulty eases it.
        rules.add<components::CloseWeaponComponent>(defender).ws = 4;
        testsupport::setDieState(rules.graph.die, testsupport::dieStateGiving({ Draw::d6(3), Draw::d6(6) }));
        gamerules::SpaceCloseCombat::resolve(attacker, defender,
            rules.entities.get<components::CloseWeaponComponent>(attacker)->weaponSpec, false, rules.entities,
            0, rules.graph.eventManager, rules.graph.playerManager, rules.graph.die);
        EXPECT_EQ(rules.entities.get<components::HitPointsComponent>(defender)->current, c.hit ? 2 : 3);
    }
}

TEST_F(SpaceCloseCombatTest, ResolveRaisesTwoHitsBetweenTheUnits)
{
    const uint32_t attacker = r.unit(10, fighter(kBlue, r.hex(2, 2), 1, 4));
    const uint32_t defender = r.unit(11, fighter(kRed, r.hex(3, 2), 1, 4));
    // Copies of the events are kept, because the listener only gets a reference for the length of
    // the call.
    std::vector<scripting::EventArgsHit> hits;
    r.graph.eventManager.addListener([&](const scripting::EventData& event) {
        if (event.type == scripting::EventId::Hit)
            hits.push_back(static_cast<const scripting::EventArgsHit&>(event));
    });
    // Attacker: hit (4), wound (2). Defender: hit (5), wound (1) fails.
    resolve(attacker, defender, false,
        testsupport::dieStateGiving({ Draw::d6(4), Draw::d6(2), Draw::d6(5), Draw::d6(1) }));
    ASSERT_EQ(hits.size(), 2u);
    // The units can still be read after the fight, even the defender with 0 hit points. Each hit
    // lies three quarters of the way from the striker to the struck unit, so the two weights swap
    // between the first and second event.
    const auto* a = r.entities.get<components::PositionComponent>(attacker);
    const auto* d = r.entities.get<components::PositionComponent>(defender);
    EXPECT_EQ(hits[0].entityThatCausedHit, attacker);
    EXPECT_EQ(hits[0].hitEntity, defender);
    EXPECT_EQ(hits[0].weaponSpec, "combat-knife");
    EXPECT_EQ(hits[0].hitType, 2);
    EXPECT_EQ(hits[0].flankAttack, 1u);
    EXPECT_EQ(hits[0].deltaStrength, -1);
    EXPECT_FLOAT_EQ(hits[0].hitx, a->x * 0.25f + d->x * 0.75f);
    EXPECT_EQ(hits[1].entityThatCausedHit, defender);
    EXPECT_EQ(hits[1].hitEntity, attacker);
    EXPECT_EQ(hits[1].weaponSpec, "");
    EXPECT_EQ(hits[1].hitType, 1);
    EXPECT_EQ(hits[1].deltaStrength, 0);
    EXPECT_FLOAT_EQ(hits[1].hitx, a->x * 0.75f + d->x * 0.25f);
    EXPECT_EQ(hitPoints(defender), 0);
    EXPECT_EQ(hitPoints(attacker), 1);
}

} // namespace
