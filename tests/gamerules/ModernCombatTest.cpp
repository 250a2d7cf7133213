// Fire-team combat on the modern test mod, judged without dice: the hit
// modifiers a situation gives, the attack sector, the per-attack chances of
// the armour and save estimates, the close-assault estimate, the expected
// losses and the no-loss chance.
#include "gamerules/ModernCombat.h"

#include "components/BuffComponent.h"
#include "components/ElectronicWarfareComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "gamerules/CombatFactory.h"
#include "gamerules/Spawner.h"
#include "state/BlueprintManager.h"
#include "support/ModernMod.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using gamerules::AmmoMode;
using gamerules::AttackSector;
using gamerules::ModernCombat;
using TypeModernCombat = gamerules::ModernRangedModifier;
using Modifiers = std::vector<ModernCombat::Modifier>;

// The shooter is on side 0 and the target on side 1 throughout these tests.
constexpr uint32_t kShooterModernCombat = 10;
constexpr uint32_t kTargetModernCombat = 20;

// Fixture for judging an attack without rolling. A test places units, changes their components and
// then calls evaluate(), which works out the attack from the battlefield as it stands at that
// moment.
class ModernCombatTest : public ::testing::Test
{
public:
    // Hexes are numbered row * width + column, so 6 * 14 + 8 is column 8 of row 6. The factor 14
    // has to follow the map width given first.
    ModernCombatTest()
        : f(14, 14, { { 6 * 14 + 8, { 2, 0, {} } }, { 6 * 14 + 9, { 0, 1, {} } } })
    {
    }

    // The combat is worked out when it is constructed, so units, buffs and ammo must be set before
    // this call; a later change needs a new evaluation.
    ModernCombat evaluate() { return ModernCombat(kShooterModernCombat, kShooterModernCombat, kTargetModernCombat, 0, f.rules(), ammo); }
    void buff(uint32_t id, components::BuffType type)
    {
        // Looks for the component first, so a unit can be given several buffs in turn without a
        // second component being added.
        if (!f.entities.get<components::BuffComponent>(id))
            f.add<components::BuffComponent>(id);
        f.entities.get<components::BuffComponent>(id)->addBuff(static_cast<int32_t>(type), 0);
    }
    void moved(uint32_t id)
    {
        f.add<components::MobilityComponent>(id).movedThisTurn = components::MovedThisTurn::Normal;
    }

    // Hex (8, 6) has secondary terrain 2 (DenseWoods, full soft cover); hex (9, 6) stands one level up.
    testsupport::ModernBattlefield f;
    // Read by evaluate() and changed by the low-ammunition case, so a loop over cases has to set
    // it back.
    AmmoMode ammo = AmmoMode::NoCheck;
};

// One situation: the two units are placed distance hexes apart, setup then changes them, and
// expected is compared with the modifiers in content and order.
struct ModifierCaseModernCombat {
    const char* name;
    int32_t distance;
    // Runs after the units are created, so it can reach their components and may move them
    // elsewhere. It gets the fixture as a parameter because the lambdas in the table capture
    // nothing.
    std::function<void(ModernCombatTest&)> setup;
    Modifiers expected;
};

TEST_F(ModernCombatTest, SituationsGiveTheirHitModifiers)
{
    // Rifles: maximum range 10, so the range bands end at 2, 4, 6 and 8.
    const ModifierCaseModernCombat cases[] = {
        { "range 2", 2, [](ModernCombatTest&) {}, { { TypeModernCombat::Range, 1 } } },
        { "range 3", 3, [](ModernCombatTest&) {}, {} },
        { "range 4", 4, [](ModernCombatTest&) {}, {} },
        { "range 5", 5, [](ModernCombatTest&) {}, { { TypeModernCombat::Range, -1 } } },
        { "range 8", 8, [](ModernCombatTest&) {}, { { TypeModernCombat::Range, -2 } } },
        { "range 9", 9, [](ModernCombatTest&) {}, { { TypeModernCombat::Range, -3 } } },
        { "rangefinder", 3, [](ModernCombatTest& t) { t.f.link(kShooterModernCombat).rf = 2; },
            { { TypeModernCombat::Rangefinder, 2 } } },
        { "cautious target", 3, [](ModernCombatTest& t) { t.buff(kTargetModernCombat, components::BuffType::Cautious); },
            { { TypeModernCombat::Cautious, -1 } } },
        { "moved without stabiliser, overworked", 3,
            [](ModernCombatTest& t) {
                // Moving gives -2 and the second flag adds an entry of its own, so the hit ability
                // is 5 - 2 - 1 = 2.
                t.moved(kShooterModernCombat);
                t.f.link(kShooterModernCombat).o = true;
            },
            { { TypeModernCombat::MovedNoStabiliser, -2 }, { TypeModernCombat::MovedOverworked, -1 } } },
        { "moved with stabiliser 1", 3,
            [](ModernCombatTest& t) {
                t.moved(kShooterModernCombat);
                t.f.link(kShooterModernCombat).s = 1;
            },
            { { TypeModernCombat::MovedStabiliser1, -1 } } },
        { "moved with stabiliser 2", 3,
            [](ModernCombatTest& t) {
                // The modifier is 0 here but stays in the list, unlike the range band worth 0 at
                // ranges 3 and 4, which leaves no entry.
                t.moved(kShooterModernCombat);
                t.f.link(kShooterModernCombat).s = 2;
            },
            { { TypeModernCombat::MovedStabiliser2, 0 } } },
        { "elite attacker, levy target", 3,
            [](ModernCombatTest& t) {
                // Both qualities help the shooter: 5 + 2 + 2 = 9. A Levy target is listed under
                // DefenderGreen.
                t.f.entities.get<components::QualityComponent>(kShooterModernCombat)->quality
                    = components::TroopQuality::Elite;
                t.f.entities.get<components::QualityComponent>(kTargetModernCombat)->quality
                    = components::TroopQuality::Levy;
            },
            { { TypeModernCombat::AttackerElite, 2 }, { TypeModernCombat::DefenderGreen, 2 } } },
        { "raw attacker, veteran target", 3,
            [](ModernCombatTest& t) {
                // Both qualities hurt the shooter: 5 - 1 - 1 = 3. A Raw attacker is listed under
                // AttackerTrained.
                t.f.entities.get<components::QualityComponent>(kShooterModernCombat)->quality
                    = components::TroopQuality::Raw;
                t.f.entities.get<components::QualityComponent>(kTargetModernCombat)->quality
                    = components::TroopQuality::Veteran;
            },
            { { TypeModernCombat::AttackerTrained, -1 }, { TypeModernCombat::DefenderVeteran, -1 } } },
        { "target in woods", 3,
            [](ModernCombatTest& t) {
                // Both units move, keeping the distance at 3, so no range modifier joins the list.
                t.f.place(kTargetModernCombat, t.f.hex(8, 6));
                t.f.place(kShooterModernCombat, t.f.hex(5, 6));
            },
            { { TypeModernCombat::DefenderUphillOrCover, -1 } } },
        { "target uphill", 3,
            [](ModernCombatTest& t) {
                // Again 3 hexes apart. The woods at (8, 6) lie between the units and add nothing;
                // what counts is the hex the target stands in.
                t.f.place(kTargetModernCombat, t.f.hex(9, 6));
                t.f.place(kShooterModernCombat, t.f.hex(6, 6));
            },
            { { TypeModernCombat::DefenderUphillOrCover, -1 } } },
        { "low ammunition", 3, [](ModernCombatTest& t) { t.ammo = AmmoMode::Low; },
            { { TypeModernCombat::LowAmmo, -1 } } },
    };
    for (const ModifierCaseModernCombat& c : cases) {
        SCOPED_TRACE(c.name);
        // The table's setups take the fixture by reference, so the running test hands itself over.
        ModernCombatTest& t = *this;
        f.entities.clear();
        // Clearing the entities does not touch this member, so it is set back by hand.
        ammo = AmmoMode::NoCheck;
        // The target stays at column 11 and the shooter is placed to the left of it. Distance 3 is
        // used for most cases because it has no range modifier of its own.
        f.infantry(kShooterModernCombat, 0, f.hex(11 - c.distance, 6), 4, "rifle");
        f.infantry(kTargetModernCombat, 1, f.hex(11, 6), 4, nullptr);
        c.setup(t);
        const ModernCombat combat = evaluate();
        EXPECT_EQ(combat.getModifiers(), c.expected);
        int32_t total = 0;
        for (const auto& modifier : c.expected)
            total += modifier.value;
        // 5 is the rifle team's unmodified hit ability; the expected modifiers are added to it.
        EXPECT_EQ(combat.getHitAbility(), 5 + total);
    }
}

TEST_F(ModernCombatTest, HitChanceStaysBetweenOneAndNineTenths)
{
    // The chance is the ability divided by 10, held between 0.1 and 0.9: 4 gives 0.4, 12 gives 0.9
    // and not 1.2, and -3 gives 0.1.
    const std::pair<int32_t, float> cases[]
        = { { 12, 0.9f }, { 9, 0.9f }, { 4, 0.4f }, { 1, 0.1f }, { -3, 0.1f } };
    f.infantry(kShooterModernCombat, 0, f.hex(3, 6), 4, "rifle");
    f.infantry(kTargetModernCombat, 1, f.hex(6, 6), 4, nullptr);
    for (const auto& [skill, chance] : cases) {
        SCOPED_TRACE(skill);
        f.entities.get<components::RangedWeaponComponent>(kShooterModernCombat)->bs = skill;
        const ModernCombat combat = evaluate();
        // The ability itself is reported without the limits; just the chance is clamped. Three
        // hexes add no range modifier, so it equals the skill that was set.
        EXPECT_EQ(combat.getHitAbility(), skill);
        EXPECT_FLOAT_EQ(combat.getHitChance(), chance);
    }
}

TEST_F(ModernCombatTest, SmartWeaponsAndElectronicWarfare)
{
    f.infantry(kShooterModernCombat, 0, f.hex(3, 6), 1, "topattack").uhp = true;
    f.vehicle(kTargetModernCombat, 1, f.hex(6, 6), 3, nullptr, 10, 6, 3);
    EXPECT_EQ(evaluate().getModifiers(), (Modifiers { { TypeModernCombat::Smart, 2 } }));

    // The mod's jammer, spawned for the target's side.
    const staticmodel::Hex* far = f.hexAt(f.hex(1, 1));
    // Asks for id 30 and checks that spawn returns it, since the next lines look the unit up by
    // that id. The last argument puts it on side 1, with the target.
    ASSERT_EQ(f.graph.spawner.spawn(f.graph.blueprintManager.get("ew-jammer", true), 30,
                  state::SpawnType::WeaponSpawn, { far->getPosition(), far->getHeight() }, 1),
        30u);
    ASSERT_NE(f.entities.get<components::ElectronicWarfareComponent>(30), nullptr);
    // The jammer stands at (1, 1), away from both units, and still costs the smart weapon one
    // point, leaving 2 - 1 = 1 in total.
    EXPECT_EQ(evaluate().getModifiers(),
        (Modifiers { { TypeModernCombat::Smart, 2 }, { TypeModernCombat::ElectronicCountermeasures, -1 } }));
}

TEST_F(ModernCombatTest, AttacksCountModelsMovingAndBlasts)
{
    // masm scales the attacks of a shooter that moved, limit caps them, and lost is the number of
    // attacks that moving took away. A limit of 0 means no cap, as the first case with 8 attacks
    // shows.
    struct Case {
        const char* name;
        const char* weapon;
        int32_t shooterStrength;
        int32_t targetStrength;
        bool moved;
        float masm;
        int32_t limit;
        int32_t attacks;
        int32_t lost;
    };
    const Case cases[] = {
        { "rate of fire times models", "rifle", 4, 3, false, 1.0f, 0, 8, 0 },
        { "moving rate of fire, halved and rounded up", "rifle", 5, 3, true, 0.5f, 0, 3, 2 },
        { "limited by the entry", "rifle", 4, 3, false, 1.0f, 5, 5, 0 },
        { "a blast strikes every model of the target", "mortar", 2, 3, false, 1.0f, 0, 6, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        // Rifles fire twice per model: 4 models give 8 attacks. After moving, 5 models have 5
        // attacks, halved to 2.5 and rounded up to 3, so 2 are lost. The mortar has 2 models times
        // the target's 3, which is 6.
        f.infantry(kShooterModernCombat, 0, f.hex(3, 6), c.shooterStrength, c.weapon);
        f.infantry(kTargetModernCombat, 1, f.hex(6, 6), c.targetStrength, nullptr);
        f.link(kShooterModernCombat).masm = c.masm;
        f.link(kShooterModernCombat).li = c.limit;
        if (c.moved)
            moved(kShooterModernCombat);
        const ModernCombat combat = evaluate();
        EXPECT_EQ(combat.getAttacks(), c.attacks);
        // The loss is counted from the moving rate, 5 - 3 = 2, and not from the 10 attacks of a
        // standing team. The cut by the limit, 8 to 5, is not counted as lost to moving.
        EXPECT_EQ(combat.getAttacksLostToMoving(), c.lost);
    }
}

TEST_F(ModernCombatTest, SectorsFollowTheTargetsFacing)
{
    // Facing +x; the centre is pushed 0.05 forward, so an attacker straight
    // abeam already counts as on the flank.
    struct Case {
        // The target stands at (6, 6), so column 10 is ahead of it and column 2 behind. The armour
        // differs per side, 10, 6 and 3, which lets the armour value confirm the sector.
        const char* name;
        int32_t column;
        int32_t row;
        const char* weapon;
        bool turns;
        AttackSector sector;
        int32_t armour;
    };
    const Case cases[] = {
        { "ahead", 10, 6, "cannon", true, AttackSector::Front, 10 },
        { "abeam", 6, 2, "cannon", true, AttackSector::Flank, 6 },
        { "behind", 2, 6, "cannon", true, AttackSector::Rear, 3 },
        { "behind, a target that cannot turn", 2, 6, "cannon", false, AttackSector::Front, 10 },
        { "top attack from ahead", 10, 6, "topattack", true, AttackSector::Rear, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        f.infantry(kShooterModernCombat, 0, f.hex(c.column, c.row), 1, c.weapon).uhp = true;
        // A target that does not turn shows its front to every side, even to an attacker behind
        // it. Top attack overrides the position and strikes the rear value, even from ahead.
        f.vehicle(kTargetModernCombat, 1, f.hex(6, 6), 3, nullptr, 10, 6, 3).tr = c.turns;
        const ModernCombat combat = evaluate();
        EXPECT_EQ(combat.getAttackSector(), c.sector);
        EXPECT_EQ(combat.getArmourValue(), c.armour);
    }
}

TEST_F(ModernCombatTest, TopAttackIntoWoodsUsesTheSectorRule)
{
    // The shooter is straight ahead of a target in woods. In the open this weapon would be given
    // the Rear sector, so Front shows that the woods cancel the top attack.
    f.infantry(kShooterModernCombat, 0, f.hex(12, 6), 1, "topattack").uhp = true;
    f.vehicle(kTargetModernCombat, 1, f.hex(8, 6), 3, nullptr, 10, 6, 3).tr = true;
    EXPECT_EQ(evaluate().getAttackSector(), AttackSector::Front);
}

TEST_F(ModernCombatTest, ArmourEstimateGlancesAndPenetrates)
{
    // One attack, hit ability 6 at range 2 (0.6); a = AP / 6.
    struct Case {
        // penetrate is the share of hits that penetrate, without the hit chance; destroy and
        // suppress are chances per attack and include it. That is why h appears in the last two
        // columns alone.
        const char* name;
        const char* weapon;
        float front;
        float heatFront;
        components::ArmourHeat kind;
        int32_t strength;
        int32_t armour;
        bool heat;
        float penetrate;
        float destroy;
        float suppress;
    };
    // Hit ability 5, plus 1 for range 2, gives 6 and so a chance of 0.6. With the cannon's AP 3, a
    // is 0.5: strength 8 on armour 6 destroys with 0.5 * 0.6 * 2/6 = 0.1 and suppresses with 0.05
    // from glances plus 0.1 from penetrations, 0.15 in all.
    const float h = 0.6f;
    const Case cases[] = {
        { "strength equals armour: glance on 6 only", "cannon", 8, 0, components::ArmourHeat::None, 8, 8,
            false, 0, 0, 0.5f * 0.166667f * h },
        { "strength 2 over armour", "cannon", 6, 0, components::ArmourHeat::None, 8, 6, false, 2.0f / 6,
            0.5f * h * 2 / 6, 0.5f * 0.166667f * h + 0.5f * h * 2 / 6 },
        { "strength 6 over armour: every hit penetrates", "cannon", 2, 0, components::ArmourHeat::None, 8, 2,
            false, 1, 0.5f * h, 0.5f * h },
        { "armour above strength", "cannon", 9, 0, components::ArmourHeat::None, 8, 9, false, 0, 0, 0 },
        { "HEAT armour against a HEAT weapon", "rpg", 4, 8, components::ArmourHeat::Chobham, 9, 8, true,
            1.0f / 6, (4.0f / 6) * h / 6, (4.0f / 6) * 0.166667f * h + (2.0f / 6) * h / 6 },
        { "a tandem warhead ignores ERA", "atgm", 4, 12, components::ArmourHeat::ERA, 10, 4, false, 1, h, 0 },
        { "a tandem warhead against other HEAT armour", "atgm", 4, 12, components::ArmourHeat::Chobham, 10,
            12, true, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        f.infantry(kShooterModernCombat, 0, f.hex(4, 6), 1, c.weapon).uhp = true;
        auto& defence = f.vehicle(kTargetModernCombat, 1, f.hex(6, 6), 3, nullptr, c.front, c.front, c.front);
        // The same HEAT value on three sides, like the plain armour above, so the sector has no
        // influence.
        defence.frontHeatArmour = defence.flankHeatArmour = defence.rearHeatArmour = c.heatFront;
        // The kind decides which value counts against a HEAT weapon. The rpg with strength 9 meets
        // the 8 of Chobham and not the plain 4. The tandem weapon skips the 12 of ERA and meets
        // the plain 4, but not that of Chobham.
        defence.armourHeat = c.kind;
        const ModernCombat combat = evaluate();
        EXPECT_EQ(combat.getWeaponStrength(), c.strength);
        EXPECT_EQ(combat.getArmourValue(), c.armour);
        EXPECT_EQ(combat.usedHeatArmour(), c.heat);
        // A tolerance is needed because the expected values use 0.166667 and floats.
        EXPECT_NEAR(combat.getPenetrateChance(), c.penetrate, 1e-6);
        EXPECT_NEAR(combat.getDestroyChance(), c.destroy, 1e-6);
        EXPECT_NEAR(combat.getSuppressChance(), c.suppress, 1e-6);
    }
}

TEST_F(ModernCombatTest, SaveEstimateMatchesTheDice)
{
    // Rifles at range 2: strength 4, hit chance 0.6.
    struct Case {
        // saveValue is the save after cover and limits: it stays between 1 and 5 in these cases,
        // so a save can neither be certain nor be missing. In the woods at column 8 a save of 2
        // becomes 4.
        const char* name;
        int32_t save;
        int32_t column;
        int32_t saveValue;
    };
    const Case cases[] = {
        { "save 2 in the open", 2, 6, 2 },
        { "save 6 acts as 5", 6, 6, 5 },
        { "save 0 acts as 1", 0, 6, 1 },
        { "full cover adds 2", 2, 8, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        // The shooter follows the target's column at range 2, so the case in the woods keeps the
        // same range modifier.
        f.infantry(kShooterModernCombat, 0, f.hex(c.column - 2, 6), 1, "rifle", 2).uhp = true;
        f.infantry(kTargetModernCombat, 1, f.hex(c.column, 6), 4, nullptr, c.save);
        const ModernCombat combat = evaluate();
        // The hit chance is read from the combat because it is not the same in each case: the
        // target in the woods also costs the shooter one point, 5 + 1 - 1 = 5, so 0.5. With save 4
        // that leaves 0.5 * 2/6 = 0.167 unsaved.
        const float unsaved = combat.getHitChance() * (1.0f - static_cast<float>(c.saveValue) / 6.0f);
        EXPECT_EQ(combat.getSaveValue(), c.saveValue);
        // Strength 4 destroys on 1 to 4 and suppresses on a 5. A save of 2 leaves 0.6 * 4/6 = 0.4
        // unsaved, so 0.267 to destroy and 0.067 to suppress.
        EXPECT_NEAR(combat.getDestroyChance(), unsaved * 4.0f / 6.0f, 1e-6);
        EXPECT_NEAR(combat.getSuppressChance(), unsaved * 0.166667f, 1e-6);
    }
}

TEST_F(ModernCombatTest, SaveEstimateAtTheStrengthLimits)
{
    // The dice destroy on e or less and suppress on exactly e + 1: strength 0
    // still suppresses on a 1, strength 6 (or more, clamped) never suppresses.
    struct Case {
        // The two shares are parts of the unsaved hits. At strength 6 the value e + 1 would be 7,
        // which a d6 cannot show, so nothing is left for suppression.
        const char* name;
        const char* weapon;
        int32_t distance;
        int32_t strength;
        float destroyShare;
        float suppressShare;
    };
    const Case cases[] = {
        { "strength 7 acts as 6", "thermobaric", 2, 7, 1.0f, 0.0f },
        { "strength 0", "grenade", 3, 0, 0.0f, 0.166667f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        f.infantry(kShooterModernCombat, 0, f.hex(6 - c.distance, 6), 1, c.weapon).uhp = true;
        f.infantry(kTargetModernCombat, 1, f.hex(6, 6), 4, nullptr, 3).uhp = true;
        const ModernCombat combat = evaluate();
        // The target's save of 3 lets half of the hits through.
        const float unsaved = combat.getHitChance() * 0.5f;
        // The reported strength is not clamped: 7 stays 7, although the chances are worked out as
        // for 6.
        EXPECT_EQ(combat.getWeaponStrength(), c.strength);
        EXPECT_NEAR(combat.getDestroyChance(), unsaved * c.destroyShare, 1e-6);
        EXPECT_NEAR(combat.getSuppressChance(), unsaved * c.suppressShare, 1e-6);
    }
}

TEST_F(ModernCombatTest, SuppressOnlyAttacksStillShowALoss)
{
    // Two cannon shots against armour equal to their strength only ever glance.
    f.infantry(kShooterModernCombat, 0, f.hex(4, 6), 2, "cannon");
    f.vehicle(kTargetModernCombat, 1, f.hex(6, 6), 3, nullptr, 8, 8, 8);
    const ModernCombat fresh = evaluate();
    EXPECT_EQ(fresh.getAttacks(), 2);
    EXPECT_EQ(fresh.getDestroyChance(), 0.0f);
    // With no chance to destroy, the result is still a small value above zero, and the no-loss
    // chance is one minus it. The reported no-loss chance leaves this mark out and says 1.
    EXPECT_FLOAT_EQ(fresh.getResult(), 0.0051f);
    EXPECT_FLOAT_EQ(fresh.getNoLossChance(), 0.9949f);
    EXPECT_FLOAT_EQ(fresh.getReportedNoLossChance(), 1.0f);
    // One shot hits with 0.6, glances with 1/6 and suppresses with 3/6, so s is 0.05. Exactly one
    // suppression in two shots has the chance 2 * 0.05 * 0.95 = 0.095.
    const float s = fresh.getSuppressChance();
    EXPECT_NEAR(fresh.getSuppressOnlyChance(), (1 - s) * s + s * (1 - s), 1e-6);

    // Against a suppressed target a suppression costs a point.
    buff(kTargetModernCombat, components::BuffType::Suppressed);
    // The old s can be used again because being suppressed does not change the chances of a single
    // shot. The expected loss is 2 * 0.05 = 0.1 and the no-loss chance 1 - 0.095 = 0.905.
    // Suppression now counts as a loss, so the suppress-only chance is 0.
    const ModernCombat suppressed = evaluate();
    EXPECT_NEAR(suppressed.getResult(), 2 * s, 1e-6);
    EXPECT_NEAR(suppressed.getNoLossChance(), 1.0f - (2 * (1 - s) * s), 1e-6);
    EXPECT_EQ(suppressed.getSuppressOnlyChance(), 0.0f);
}

TEST_F(ModernCombatTest, ExpectedLossesAreCappedByTheTargetsStrength)
{
    // Four rifles make n = 8 attacks. Strengths 1, 2 and 5 cap the losses, while 12 is more than
    // the attacks can take, so there the sum is simply n * p.
    for (const int32_t strength : { 1, 2, 5, 12 }) {
        SCOPED_TRACE(strength);
        f.entities.clear();
        f.infantry(kShooterModernCombat, 0, f.hex(4, 6), 4, "rifle");
        f.infantry(kTargetModernCombat, 1, f.hex(6, 6), strength, nullptr);
        const ModernCombat combat = evaluate();
        const int32_t n = combat.getAttacks();
        const double p = combat.getDestroyChance();
        double expected = 0;
        for (int32_t k = 0; k <= n; ++k) {
            // Builds the binomial coefficient factor by factor, multiplying before dividing: for n
            // = 8 and k = 3 it goes 8, 28, 56, so each step is a whole number.
            double ways = 1;
            for (int32_t i = 0; i < k; ++i)
                ways = ways * (n - i) / (i + 1);
            // k destroying attacks cost at most the target's strength: with strength 2, five
            // successes still count as 2.
            expected += std::min(k, strength) * ways * std::pow(p, k) * std::pow(1 - p, n - k);
        }
        EXPECT_NEAR(combat.getResult(), expected, 1e-5);
        // Some loss, suppressed only, nothing: the chain of the no-loss chance.
        const double sc = combat.getSuppressChance();
        const double q = 1 - p - sc;
        // The state after the first attack, which is why the loop starts at 1. With n = 1 it does
        // not run and the no-loss chance is 1 - p.
        double lost = p, only = sc, none = q;
        for (int32_t i = 1; i < n; ++i) {
            // Worked out before none changes, because it needs the values from before this attack;
            // only is replaced last for the same reason.
            const double nextOnly = q * only + sc * none;
            // A loss can follow an attack that did nothing or one that only suppressed. Cases
            // already counted as lost are not entered again.
            lost += p * none + p * only;
            none *= q;
            only = nextOnly;
        }
        EXPECT_NEAR(combat.getNoLossChance(), 1 - lost, 1e-5);
    }
}

TEST_F(ModernCombatTest, GuaranteedAttacksExpectAtLeastOneLoss)
{
    // Machine guns guarantee a hit at range 1 on armour; rifles never.
    struct Case {
        // The guarantee needs the right weapon, range 1 and a shooter that has not moved; the
        // other rows each drop one of these.
        const char* weapon;
        int32_t distance;
        bool moved;
        bool guaranteed;
    };
    const Case cases[] = { { "mg", 1, false, true }, { "mg", 2, false, false }, { "mg", 1, true, false },
        { "rifle", 1, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " at " + std::to_string(c.distance));
        f.entities.clear();
        f.infantry(kShooterModernCombat, 0, f.hex(6 - c.distance, 6), 1, c.weapon).uhp = true;
        // The high save keeps the ordinary expectation low: three attacks at no more than 0.9 to
        // hit and 1/6 unsaved give at most 0.45, so a result of 1 or more comes from the
        // guarantee.
        f.infantry(kTargetModernCombat, 1, f.hex(6, 6), 4, nullptr, 5);
        if (c.moved)
            moved(kShooterModernCombat);
        const ModernCombat combat = evaluate();
        EXPECT_EQ(combat.isGuaranteed(), c.guaranteed);
        if (c.guaranteed) {
            EXPECT_GE(combat.getResult(), 1.0f);
        } else {
            EXPECT_LT(combat.getResult(), 1.0f);
        }
    }
}

TEST_F(ModernCombatTest, CloseAssaultEstimateMatchesTheDice)
{
    // The dice pass the skill test on 6 - quality - open-topped bonus or more:
    // an Average team passes on 4+ (3/6), against an open-topped vehicle on 3+.
    struct Case {
        // skill is the chance to pass the first die. Needing 4 or more gives 3/6, 3 or more gives
        // 4/6; the Elite team passes on 2 or more and the Levy team on a 6 alone.
        const char* name;
        components::TroopQuality quality;
        bool openTopped;
        int32_t value;
        float skill;
    };
    const Case cases[] = {
        { "average, closed, value 3", components::TroopQuality::Average, false, 3, 3.0f / 6 },
        { "average, open-topped", components::TroopQuality::Average, true, 3, 4.0f / 6 },
        { "elite", components::TroopQuality::Elite, false, 3, 5.0f / 6 },
        { "levy", components::TroopQuality::Levy, false, 3, 1.0f / 6 },
        { "value above 6 always succeeds", components::TroopQuality::Average, false, 9, 3.0f / 6 },
        { "value 0 never succeeds", components::TroopQuality::Average, false, 0, 3.0f / 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        f.infantry(kShooterModernCombat, 0, f.hex(5, 6), 4, "rifle");
        f.entities.get<components::RangedWeaponComponent>(kShooterModernCombat)->ta = c.value;
        f.entities.get<components::QualityComponent>(kShooterModernCombat)->quality = c.quality;
        f.vehicle(kTargetModernCombat, 1, f.hex(6, 6), 3, nullptr, 8, 8, 8).openTopped = c.openTopped;
        const ModernCombat combat = evaluate();
        // Value 0 is still a close assault, with an expected result of 0. That differs from a team
        // whose value was left untouched, which has no close assault at all.
        ASSERT_TRUE(combat.isCloseAssault());
        // The second die succeeds on the value or less, so 9 counts as 6 of 6 and 0 as none.
        const float success = static_cast<float>(std::clamp(c.value, 0, 6)) / 6.0f;
        // The factor 0.666667 is the last die, which destroys on 3 or more. Average with value 3
        // gives 0.5 * 0.5 * 0.667 = 0.167. The result is the chance to destroy and is not
        // multiplied by the target's 3 strength points.
        EXPECT_NEAR(combat.getResult(), c.skill * success * 0.666667f, 1e-6);
        EXPECT_NEAR(combat.getNoLossChance(), 1.0f - c.skill * success * 0.666667f, 1e-6);
    }
}

TEST_F(ModernCombatTest, NoCloseAssaultWithoutAValueOrAgainstSoftTargets)
{
    f.infantry(kShooterModernCombat, 0, f.hex(5, 6), 4, "rifle");
    f.vehicle(kTargetModernCombat, 1, f.hex(6, 6), 3, nullptr, 8, 8, 8);
    // The units are adjacent and the target is armoured, so the value that was not set is what
    // rules the assault out.
    EXPECT_FALSE(evaluate().isCloseAssault());
    f.entities.get<components::RangedWeaponComponent>(kShooterModernCombat)->ta = 2;
    // Now the value is set and the armour is taken away instead, so each condition is tested
    // alone.
    f.entities.get<components::SpaceDefenceComponent>(kTargetModernCombat)->armoured = false;
    EXPECT_FALSE(evaluate().isCloseAssault());
}

TEST_F(ModernCombatTest, MissingComponentsLeaveNoAttack)
{
    f.infantry(kShooterModernCombat, 0, f.hex(4, 6), 4, "rifle");
    f.infantry(kTargetModernCombat, 1, f.hex(6, 6), 4, nullptr);
    // Without this component the combat must still be constructed and give neutral values: no
    // attacks, no loss, and a no-loss chance of 1, which leaves a product of chances unchanged.
    f.entities.removeComponent(kTargetModernCombat, components::ComponentType::SpaceDefence);
    const ModernCombat combat = evaluate();
    EXPECT_EQ(combat.getAttacks(), 0);
    EXPECT_EQ(combat.getResult(), 0.0f);
    EXPECT_EQ(combat.getNoLossChance(), 1.0f);
    // The shooter has a single weapon, so index 3 is out of range. The weapon pointer is then
    // null, and callers have to test it before use.
    const ModernCombat badIndex(kShooterModernCombat, kShooterModernCombat, kShooterModernCombat, 3, f.rules(), AmmoMode::NoCheck);
    EXPECT_EQ(badIndex.getWeaponSpec(), nullptr);
    EXPECT_EQ(badIndex.getAttacks(), 0);
}

TEST_F(ModernCombatTest, FollowUpFactorMultipliesTheGroupsNoLossChances)
{
    f.infantry(kShooterModernCombat, 0, f.hex(4, 6), 2, "rifle");
    // The links are a vector that may move its elements when it grows, so the new weapons are
    // built as separate copies and then pushed; no reference to a single link is kept.
    auto& ranged = *f.entities.get<components::RangedWeaponComponent>(kShooterModernCombat);
    components::RangedWeaponLink mg;
    mg.weaponSpec = f.weapon("mg");
    ranged.links.push_back(mg);
    components::RangedWeaponLink fired = mg;
    fired.weaponSpec = f.weapon("cannon");
    // A weapon that has already fired cannot follow up, so this one must not be collected.
    fired.fired = true;
    ranged.links.push_back(fired);
    components::RangedWeaponLink otherGroup = mg;
    otherGroup.weaponSpec = f.weapon("hmg");
    // The rifle and the machine gun keep the default group; this weapon is in another one and is
    // left out as well.
    otherGroup.group = 1;
    ranged.links.push_back(otherGroup);
    f.infantry(kTargetModernCombat, 1, f.hex(6, 6), 6, nullptr);

    const ModernCombat rifle = evaluate();
    std::vector<ModernCombat> group;
    rifle.collectGroupCombats(group, f.rules());
    // Of four weapons one remains: the rifle itself, the fired cannon and the other group's weapon
    // are skipped.
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].getWeaponSpec(), f.weapon("mg"));
    // The factor is the chance that neither the rifle nor the machine gun causes a loss, so it
    // includes the rifle's own chance.
    EXPECT_FLOAT_EQ(rifle.getFollowUpFactor(f.rules()), rifle.getNoLossChance() * group[0].getNoLossChance());
    // Fails if the second weapon could do nothing, as its no-loss chance would then be 1 and the
    // product unchanged.
    EXPECT_LT(rifle.getFollowUpFactor(f.rules()), rifle.getNoLossChance());
}

TEST_F(ModernCombatTest, CombatFactoryUsesTheseRulesForFireTeams)
{
    f.infantry(kShooterModernCombat, 0, f.hex(4, 6), 4, "rifle");
    f.infantry(kTargetModernCombat, 1, f.hex(6, 6), 4, nullptr);
    const gamerules::CombatFactory factory(
        f.graph.mod, f.entities, f.graph.entityInfo, f.graph.positionInfo, f.graph.combatInfo);
    // Fatal, because the comparison below has no meaning if the factory picks other rules for this
    // target.
    ASSERT_EQ(factory.chooseRules(kTargetModernCombat), gamerules::RangedRules::FireTeam);
    // A chance cannot be negative, so this value would show that the factory did not write its
    // output.
    float noLoss = -1.0f;
    const float expected = factory.evaluateRangedAttack(
        kShooterModernCombat, kShooterModernCombat, kTargetModernCombat, f.world(), *f.weapon("rifle"), 0, noLoss, &f.graph.replaySystem);
    // CheckInventory has to be the mode the factory uses itself; the other tests here evaluate
    // with NoCheck.
    const ModernCombat direct(kShooterModernCombat, kShooterModernCombat, kTargetModernCombat, 0, f.rules(), AmmoMode::CheckInventory);
    // Two results of 0 would be equal too, so the attack must have a real effect.
    EXPECT_GT(expected, 0.0f);
    EXPECT_FLOAT_EQ(expected, direct.getResult());
    EXPECT_FLOAT_EQ(noLoss, direct.getNoLossChance());
}

TEST(ModernCombatWords, ModifierNamesReadAsLowerCaseWords)
{
    // Each capital letter of the enumerator starts a new word.
    EXPECT_EQ(gamerules::modernModifierWords(TypeModernCombat::MovedNoStabiliser), "moved no stabiliser");
    EXPECT_EQ(gamerules::modernModifierWords(TypeModernCombat::DefenderUphillOrCover), "defender uphill or cover");
    // COUNT marks the end of the enumeration and is not a modifier, so it gives an empty text.
    EXPECT_EQ(gamerules::modernModifierWords(TypeModernCombat::COUNT), "");
}

} // namespace
