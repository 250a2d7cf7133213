// Napoleonic close combat on the Napoleonic test mod: the minimum rolls the net
// advantage gives, the attacks of both sides, the ground and the hex edges, the
// leader that cannot be attacked, the reaction, the closing fire of a charged
// unit, and the dice and losses of a resolution.
#include "gamerules/NapoleonicCloseCombat.h"
#include "gamerules/DieStates.h"

#include "components/CoverComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "staticmodel/TerrainTypes.h"
#include "support/NapoleonicMod.h"

#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{

using components::NapoleonicFormation;
using components::TroopQuality;
using gamerules::NapoleonicCloseModifierType;
using staticmodel::HexSideTerrainType;
using staticmodel::NapoleonicTroopType;

// Entity ids, not strengths or hex indexes. They only have to differ from each other and from the
// other ids that the tests add, such as 3, 30, 40 and 50.
constexpr uint32_t kAttackerNapoleonicCloseCombat = 10;
constexpr uint32_t kDefenderNapoleonicCloseCombat = 20;
// Attack-from hex (3, 3) and the defender's hex (4, 3) on a 12-column map.
constexpr int kFromNapoleonicCloseCombat = 3 * 12 + 3;
// Hex indexes are row * 12 + column, so this is 40 and the attack-from hex is 39. The two hexes
// are neighbours in one row, which lets the fight be judged without naming a separate attack-from
// hex.
constexpr int kAtNapoleonicCloseCombat = 3 * 12 + 4;

// Builds the judgement from the present state of the rules object and rolls nothing, so a test can
// change a component and call it again to see the new result. Both units must already be placed.
gamerules::NapoleonicCloseCombat judgeNapoleonicCloseCombat(testsupport::NapoleonicRules& f, uint32_t attacker = kAttackerNapoleonicCloseCombat,
    uint32_t defender = kDefenderNapoleonicCloseCombat, bool withWeapon = true)
{
    // An attacker that has no CloseWeaponComponent is treated like withWeapon = false: the fight
    // gets a null weapon, which the roll table below expects to give 13 for the attacker and 1 for
    // the defender.
    const auto* weapon = f.entities.get<components::CloseWeaponComponent>(attacker);
    return gamerules::NapoleonicCloseCombat(attacker, defender,
        withWeapon && weapon ? weapon->weaponSpec : nullptr, f.world(), f.entities, f.graph.combatInfo,
        f.graph.positionInfo, f.graph.mod);
}

// Mod amounts: Elite 3, Uphill 2, CavalryVsLine 9, WithGeneralElite 3; armoured
// cavalry against infantry has a base advantage of trunc(1.5) = 1.
struct RollCaseNapoleonicCloseCombat {
    const char* name;
    bool cavalryAttacker;
    bool uphill;
    bool general;
    // False passes a null weapon to the fight; the attacker keeps its weapon component either way.
    bool weapon;
    // Lowest D12 result that scores. 1 scores with any roll and 13 is out of reach of the die, so
    // it never scores.
    int attackerRoll;
    int defenderRoll;
};

// Walks the net advantage through the roll table. For the second row the amounts are 1 (base) + 9
// (CavalryVsLine) + 3 (Elite) + 2 (Uphill) = 15, which gives the rolls 1 and 13. The general adds
// 3 more for 18, and the rolls stay the same. Without a weapon the attacker gets 13 and the
// defender 1, even with elite cavalry charging downhill onto a line.
TEST(NapoleonicCloseCombat, NetAdvantagePicksTheMinimumRolls)
{
    const RollCaseNapoleonicCloseCombat cases[] = {
        { "even fight", false, false, false, true, 8, 8 },
        { "+15: the attacker always scores", true, true, false, true, 1, 13 },
        { "+18 counts as +15", true, true, true, true, 1, 13 },
        { "+12", true, false, false, true, 1, 12 },
        { "no close weapon", true, true, false, false, 13, 1 },
        { "no close weapon, even fight", false, false, false, false, 13, 1 },
    };
    // Each row gets its own rules object, so that no unit, general or raised hex carries over from
    // the row before.
    for (const RollCaseNapoleonicCloseCombat& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, testsupport::HexExtras> extras;
        // Elevation is part of the map, and the map extras go into the constructor, so the hex has
        // to be raised before the rules object is made. Only the attacker's hex is raised, which
        // puts the attacker above the defender.
        if (c.uphill)
            extras[kFromNapoleonicCloseCombat].elevation = 1;
        testsupport::NapoleonicRules f(12, 12, extras);
        if (c.cavalryAttacker) {
            f.troop(
                kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat, NapoleonicTroopType::ArmouredCavalry, NapoleonicFormation::Cavalry, 6);
            // Set after the unit is added, because the quality component must exist before it can
            // be changed. The infantry branch leaves the quality as it is, which the even fight
            // row relies on.
            f.entities.get<components::QualityComponent>(kAttackerNapoleonicCloseCombat)->quality = TroopQuality::Elite;
        } else {
            f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat);
        }
        f.infantry(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat);
        // The general is a separate unit of side 0 in the attacker's own hex. The leader flag
        // together with Elite quality is what makes the WithGeneralElite amount of 3 count for the
        // attacker.
        if (c.general) {
            f.troop(40, 0, kFromNapoleonicCloseCombat, NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 1);
            auto& general = *f.entities.get<components::QualityComponent>(40);
            general.leader = true;
            general.quality = TroopQuality::Elite;
        }
        const gamerules::NapoleonicCloseCombat fight = judgeNapoleonicCloseCombat(f, kAttackerNapoleonicCloseCombat, kDefenderNapoleonicCloseCombat, c.weapon);
        ASSERT_TRUE(fight.isValid());
        EXPECT_EQ(fight.getAttackerMinimumRoll(), c.attackerRoll);
        EXPECT_EQ(fight.getDefenderMinimumRoll(), c.defenderRoll);
        // A D12 scores on the minimum roll or more, so 13 - roll faces out of 12 hit. A roll of 8
        // gives 5/12, 1 gives 12/12 and 13 gives 0.
        EXPECT_FLOAT_EQ(fight.getAttackerHitChance(), static_cast<float>(13 - c.attackerRoll) / 12.0f);
        EXPECT_FLOAT_EQ(fight.getDefenderHitChance(), static_cast<float>(13 - c.defenderRoll) / 12.0f);
    }
}

// The stronger side may use at most two attacks more than the other side's strength: 10 against 3
// gives min(10, 3 + 2) = 5 attacks against 3. The other rows hold the limits: strength 0 still
// attacks once, 12 against 12 stops at 10, and 4 against 5 is within two, so both strengths stand.
TEST(NapoleonicCloseCombat, AttacksFollowStrengthWithinTwoOfEachOther)
{
    struct Case {
        int attackerStrength;
        int defenderStrength;
        int attackerAttacks;
        int defenderAttacks;
    };
    const Case cases[]
        = { { 10, 3, 5, 3 }, { 3, 10, 3, 5 }, { 0, 1, 1, 1 }, { 12, 12, 10, 10 }, { 4, 5, 4, 5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attackerStrength) + " against " + std::to_string(c.defenderStrength));
        testsupport::NapoleonicRules f;
        f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat, NapoleonicFormation::Line, c.attackerStrength);
        f.infantry(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat, NapoleonicFormation::Line, c.defenderStrength);
        const gamerules::NapoleonicCloseCombat fight = judgeNapoleonicCloseCombat(f);
        EXPECT_EQ(fight.getAttackerAttacks(), c.attackerAttacks);
        EXPECT_EQ(fight.getDefenderAttacks(), c.defenderAttacks);
        // The losses of one side come from the attacks of the other, so the attacker's count and
        // chance give the defender's expected losses, and the next check crosses over the other
        // way.
        EXPECT_FLOAT_EQ(fight.getExpectedDefenderLosses(), c.attackerAttacks * fight.getAttackerHitChance());
        EXPECT_FLOAT_EQ(fight.getExpectedAttackerLosses(), c.defenderAttacks * fight.getDefenderHitChance());
    }
}

// Ditches on the hexes, and the edge the defender stands behind.
TEST(NapoleonicCloseCombat, GroundAndEdges)
{
    // This rules object is only asked for geometry. The side numbers are needed to fill the map
    // extras, and those must be ready before the rules object of a case is built.
    testsupport::NapoleonicRules probe;
    const int towardsAttacker = probe.hexAt(kAtNapoleonicCloseCombat)->getDirectionOf(probe.hexAt(kFromNapoleonicCloseCombat));
    // A hex has six sides, so three steps on, wrapped by 6, is the opposite side. With side 4
    // towards the attacker, for example, the far side is (4 + 3) % 6 = 1.
    const int away = (towardsAttacker + 3) % 6;
    struct Case {
        const char* name;
        // Side number to edge terrain. It is a multimap because one side can carry two edges at
        // once, as the row with both a hedge and a wall needs.
        std::multimap<int, int> fromSides;
        std::multimap<int, int> atSides;
        NapoleonicTroopType defenderType;
        std::vector<NapoleonicCloseModifierType> defenderModifiers;
        std::vector<NapoleonicCloseModifierType> attackerModifiers;
    };
    const int ditch = static_cast<int>(HexSideTerrainType::Ditch);
    const int hedge = static_cast<int>(HexSideTerrainType::Hedge);
    const int wall = static_cast<int>(HexSideTerrainType::DefensiveWall);
    const int stream = static_cast<int>(HexSideTerrainType::Stream);
    // The rows separate two kinds of edge. A ditch or stream counts on whichever side of the hex
    // it lies, is listed for the unit standing in that hex, and drops out when both hexes have
    // one. A hedge or wall counts only on the side towards the attacker, a hedge does nothing for
    // cavalry, and a wall on the same side replaces the hedge instead of adding to it.
    const Case cases[] = {
        { "ditch at the defender only", {}, { { away, ditch } }, NapoleonicTroopType::Infantry,
            { NapoleonicCloseModifierType::InDitchOrStream }, {} },
        { "stream at the attacker only", { { 0, stream } }, {}, NapoleonicTroopType::Infantry, {},
            { NapoleonicCloseModifierType::InDitchOrStream } },
        { "ditches on both", { { 0, ditch } }, { { away, ditch } }, NapoleonicTroopType::Infantry, {}, {} },
        { "infantry behind a hedge", {}, { { towardsAttacker, hedge } }, NapoleonicTroopType::Infantry,
            { NapoleonicCloseModifierType::BehindHedge }, {} },
        { "cavalry behind a hedge", {}, { { towardsAttacker, hedge } }, NapoleonicTroopType::LightCavalry, {},
            {} },
        { "a wall outranks the hedge", {}, { { towardsAttacker, hedge }, { towardsAttacker, wall } },
            NapoleonicTroopType::Infantry, { NapoleonicCloseModifierType::BehindDefensiveHexEdgeTerrain },
            {} },
        { "a hedge on another side", {}, { { away, hedge } }, NapoleonicTroopType::Infantry, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, testsupport::HexExtras> extras;
        extras[kFromNapoleonicCloseCombat].sides = c.fromSides;
        extras[kAtNapoleonicCloseCombat].sides = c.atSides;
        testsupport::NapoleonicRules f(12, 12, extras);
        // A column attacker and an open-order defender meet no formation modifier.
        f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat, NapoleonicFormation::Column);
        // The defender's formation has to go with its troop type. Mounted troops take the Cavalry
        // formation, and infantry takes open order to keep formation modifiers out of the expected
        // lists.
        const bool cavalry = c.defenderType != NapoleonicTroopType::Infantry;
        f.troop(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat, c.defenderType,
            cavalry ? NapoleonicFormation::Cavalry : NapoleonicFormation::OpenOrder, 6);
        const gamerules::NapoleonicCloseCombat fight = judgeNapoleonicCloseCombat(f);
        std::vector<NapoleonicCloseModifierType> defender;
        // The lists hold base class pointers, and the Napoleonic type is only reachable through
        // the derived class. The cast relies on a Napoleonic fight listing nothing but Napoleonic
        // modifiers.
        for (const gamerules::CloseModifier* m : fight.getDefenderModifiers())
            defender.push_back(static_cast<const gamerules::NapoleonicCloseModifier*>(m)->getType());
        std::vector<NapoleonicCloseModifierType> attacker;
        for (const gamerules::CloseModifier* m : fight.getAttackerModifiers())
            attacker.push_back(static_cast<const gamerules::NapoleonicCloseModifier*>(m)->getType());
        // Whole lists are compared, so an extra modifier fails the row as surely as a missing one.
        // That is what gives the rows with empty lists their meaning.
        EXPECT_EQ(defender, c.defenderModifiers);
        EXPECT_EQ(attacker, c.attackerModifiers);
    }
}

// Puts a hedge and full cover around one defender and judges it twice, changing nothing but its
// troop type. The second half proves that the ground really offers both modifiers, so the two
// false results come from the cavalry type and not from a badly built map.
TEST(NapoleonicCloseCombat, CavalryDefenderGetsNoCoverFromTheGround)
{
    testsupport::NapoleonicRules probe;
    const int towardsAttacker = probe.hexAt(kAtNapoleonicCloseCombat)->getDirectionOf(probe.hexAt(kFromNapoleonicCloseCombat));
    std::map<int, testsupport::HexExtras> extras;
    extras[kAtNapoleonicCloseCombat].sides.emplace(towardsAttacker, static_cast<int>(HexSideTerrainType::Hedge));
    testsupport::NapoleonicRules f(12, 12, extras);
    f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat);
    f.troop(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat, NapoleonicTroopType::HeavyCavalry, NapoleonicFormation::Cavalry, 6);
    // The cover is an entity of its own, placed in the defender's hex. The defender itself has no
    // cover component; the fight has to find the cover through the position.
    f.unit(50);
    f.place(50, kAtNapoleonicCloseCombat);
    f.add<components::CoverComponent>(50).s = staticmodel::TerrainCover::Full;
    const gamerules::NapoleonicCloseCombat fight = judgeNapoleonicCloseCombat(f);
    EXPECT_FALSE(fight.hasDefenderModifier(NapoleonicCloseModifierType::BehindHedge));
    EXPECT_FALSE(fight.hasDefenderModifier(NapoleonicCloseModifierType::InBuilding));
    // Infantry in the same spot would have both.
    f.entities.get<components::NapoleonicDefenceComponent>(kDefenderNapoleonicCloseCombat)->troopType
        = NapoleonicTroopType::Infantry;
    // A new fight is built after the change of type. The formation is still Cavalry at this point,
    // so the troop type alone decides whether the ground helps.
    const gamerules::NapoleonicCloseCombat infantry = judgeNapoleonicCloseCombat(f);
    EXPECT_TRUE(infantry.hasDefenderModifier(NapoleonicCloseModifierType::BehindHedge));
    EXPECT_TRUE(infantry.hasDefenderModifier(NapoleonicCloseModifierType::InBuilding));
}

// Judges the same two hexes three times and changes one value between the checks. The attacker is
// behind the defender in the first two, so position alone is shown not to be enough for the
// modifier.
TEST(NapoleonicCloseCombat, OnlyAnEngagedDefenderIsFlanked)
{
    testsupport::NapoleonicRules f;
    f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat);
    f.infantry(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat);
    // Facing away from the attacker, which stands to its -x side.
    EXPECT_FALSE(judgeNapoleonicCloseCombat(f).hasAttackerModifier(NapoleonicCloseModifierType::AttackingFlank));
    f.entities.get<components::NapoleonicDefenceComponent>(kDefenderNapoleonicCloseCombat)->tc = true;
    EXPECT_TRUE(judgeNapoleonicCloseCombat(f).hasAttackerModifier(NapoleonicCloseModifierType::AttackingFlank));
    auto& facing = *f.entities.get<components::FacingComponent>(kDefenderNapoleonicCloseCombat);
    // Turns the defender round to face the attacker, which stands at -x. The value assigned above
    // is left as it was, so the modifier is lost through the facing alone.
    facing.x = -1.0f;
    EXPECT_FALSE(judgeNapoleonicCloseCombat(f).hasAttackerModifier(NapoleonicCloseModifierType::AttackingFlank));
}

// A lone leader cannot be the target of close combat and reacts with 2, the value that the loose
// troops in the next test also give, while units that stand give 0. The fight object and
// CombatInfo are both asked, since the two routes must agree. CombatInfo takes the defender first
// and the attacker second, the reverse of the fight's constructor.
TEST(NapoleonicCloseCombat, LeaderIsNotAttackableAndGivesWay)
{
    testsupport::NapoleonicRules f;
    f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat);
    f.troop(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat, NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 1);
    f.entities.get<components::QualityComponent>(kDefenderNapoleonicCloseCombat)->leader = true;
    const gamerules::NapoleonicCloseCombat fight = judgeNapoleonicCloseCombat(f);
    EXPECT_FALSE(fight.isTargetAttackable());
    EXPECT_EQ(fight.getDefenderReaction(), 2);
    EXPECT_EQ(f.graph.combatInfo.getCloseCombatReaction(kDefenderNapoleonicCloseCombat, kAttackerNapoleonicCloseCombat, nullptr), 2);
}

// Two conditions must meet for reaction 2: the defender is in open order or unformed, and the
// attacker is in line or column. Light woods (1) and medium woods (8) let the defender stand,
// while fields (7) do not. A line stands in the open, and so does open order when the attacker is
// in open order too.
TEST(NapoleonicCloseCombat, LooseTroopsInTheOpenGiveWay)
{
    struct Case {
        const char* name;
        NapoleonicFormation defender;
        NapoleonicFormation attacker;
        int secondary;
        int reaction;
    };
    const Case cases[] = {
        { "open order against line", NapoleonicFormation::OpenOrder, NapoleonicFormation::Line, 0, 2 },
        { "unformed against column", NapoleonicFormation::Unformed, NapoleonicFormation::Column, 0, 2 },
        { "open order in light woods", NapoleonicFormation::OpenOrder, NapoleonicFormation::Line, 1, 0 },
        { "open order in medium woods", NapoleonicFormation::OpenOrder, NapoleonicFormation::Line, 8, 0 },
        { "open order in fields", NapoleonicFormation::OpenOrder, NapoleonicFormation::Line, 7, 2 },
        { "line stands", NapoleonicFormation::Line, NapoleonicFormation::Line, 0, 0 },
        { "open order against open order", NapoleonicFormation::OpenOrder, NapoleonicFormation::OpenOrder, 0,
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, testsupport::HexExtras> extras;
        extras[kAtNapoleonicCloseCombat].secondary = c.secondary;
        testsupport::NapoleonicRules f(12, 12, extras);
        f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat, c.attacker);
        f.infantry(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat, c.defender);
        // The static call needs no fight object, weapon or modifier table. It is checked beside
        // the CombatInfo route so that both give the same answer for each row.
        EXPECT_EQ(gamerules::NapoleonicCloseCombat::getReaction(
                      kDefenderNapoleonicCloseCombat, kAttackerNapoleonicCloseCombat, f.entities, f.graph.positionInfo),
            c.reaction);
        EXPECT_EQ(f.graph.combatInfo.getCloseCombatReaction(kDefenderNapoleonicCloseCombat, kAttackerNapoleonicCloseCombat, nullptr), c.reaction);
    }
}

// Takes away one component at a time and puts it back before the next is removed, so each invalid
// result has a single cause. The order of the steps matters: a component left out would make the
// later checks pass for the wrong reason.
TEST(NapoleonicCloseCombat, MissingPiecesStopTheJudgement)
{
    testsupport::NapoleonicRules f;
    f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat);
    f.infantry(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat);
    f.entities.removeComponent(kDefenderNapoleonicCloseCombat, components::ComponentType::Facing);
    const gamerules::NapoleonicCloseCombat noFacing = judgeNapoleonicCloseCombat(f);
    EXPECT_FALSE(noFacing.isValid());
    // An invalid fight still answers its getters: 13 for both sides, so nobody can score, and no
    // attacks. The target still counts as attackable, so that answer alone does not tell a caller
    // that the fight is valid.
    EXPECT_EQ(noFacing.getAttackerMinimumRoll(), 13);
    EXPECT_EQ(noFacing.getDefenderMinimumRoll(), 13);
    EXPECT_EQ(noFacing.getAttackerAttacks(), 0);
    EXPECT_TRUE(noFacing.isTargetAttackable());
    f.add<components::FacingComponent>(kDefenderNapoleonicCloseCombat).x = 1.0f;
    f.entities.removeComponent(kAttackerNapoleonicCloseCombat, components::ComponentType::HitPoints);
    EXPECT_FALSE(judgeNapoleonicCloseCombat(f).isValid());
    // Any strength will do, since the check that follows looks only at the missing defence
    // component.
    f.add<components::HitPointsComponent>(kAttackerNapoleonicCloseCombat).current = 4;
    f.entities.removeComponent(kDefenderNapoleonicCloseCombat, components::ComponentType::NapoleonicDefence);
    EXPECT_FALSE(judgeNapoleonicCloseCombat(f).isValid());
}

// A charged infantry unit fires on the charger first; cavalry without firearms does not.
TEST(NapoleonicCloseCombat, ClosingFireAddsToTheChargersLosses)
{
    testsupport::NapoleonicRules f;
    // The charger starts at (1, 3), three hexes from its target at (4, 3). It is not adjacent, so
    // the fights below use the constructor that takes the hex the charge ends in.
    f.troop(kAttackerNapoleonicCloseCombat, 0, 3 * 12 + 1, NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 6);
    f.infantry(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat);
    f.troop(30, 1, 6 * 12 + 4, NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 6);
    // The extra hex argument says where the charger will stand when it strikes, (3, 3) for this
    // target and (4, 5) for the cavalry at (4, 6). The unit itself is not moved.
    const gamerules::NapoleonicCloseCombat onFoot(kAttackerNapoleonicCloseCombat, kDefenderNapoleonicCloseCombat,
        f.entities.get<components::CloseWeaponComponent>(kAttackerNapoleonicCloseCombat)->weaponSpec, f.world(), f.entities,
        f.hexAt(kFromNapoleonicCloseCombat), f.graph.combatInfo, f.graph.positionInfo, f.graph.mod);
    ASSERT_TRUE(onFoot.isValid());
    // The attacker losses cover the close combat alone, while the charger losses add the fire
    // received on the way in. Against infantry the second must be greater; against the cavalry
    // below the two are equal.
    EXPECT_GT(onFoot.getExpectedChargerLosses(), onFoot.getExpectedAttackerLosses());
    const gamerules::NapoleonicCloseCombat mounted(kAttackerNapoleonicCloseCombat, 30,
        f.entities.get<components::CloseWeaponComponent>(kAttackerNapoleonicCloseCombat)->weaponSpec, f.world(), f.entities,
        f.hexAt(5 * 12 + 4), f.graph.combatInfo, f.graph.positionInfo, f.graph.mod);
    ASSERT_TRUE(mounted.isValid());
    EXPECT_FLOAT_EQ(mounted.getExpectedChargerLosses(), mounted.getExpectedAttackerLosses());
}

// The attacker (+15 or more: elite, uphill, a general, a levy defender taken in
// the flank) always scores and the defender never does: one loss for a formed
// defender, everything for guns that lose.
TEST(NapoleonicCloseCombat, GunsThatLoseLoseAll)
{
    struct Case {
        NapoleonicTroopType type;
        NapoleonicFormation formation;
        int left;
    };
    // All three defenders start at strength 8 and take one certain hit. The infantry line goes to
    // 8 - 1 = 7, while the guns go to 0 whether limbered or deployed.
    const Case cases[] = {
        { NapoleonicTroopType::Artillery, NapoleonicFormation::Limbered, 0 },
        { NapoleonicTroopType::Artillery, NapoleonicFormation::Deployed, 0 },
        { NapoleonicTroopType::Infantry, NapoleonicFormation::Line, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.formation));
        std::map<int, testsupport::HexExtras> extras;
        extras[kFromNapoleonicCloseCombat].elevation = 1;
        testsupport::NapoleonicRules f(12, 12, extras);
        // Strength 1 gives the attacker a single attack, so exactly one hit is scored. It also
        // makes the last check sharp, as a single loss would wipe this unit out.
        f.troop(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat, NapoleonicTroopType::ArmouredCavalry, NapoleonicFormation::Cavalry, 1);
        f.entities.get<components::QualityComponent>(kAttackerNapoleonicCloseCombat)->quality = TroopQuality::Elite;
        f.troop(40, 0, kFromNapoleonicCloseCombat, NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry, 1);
        auto& general = *f.entities.get<components::QualityComponent>(40);
        general.leader = true;
        general.quality = TroopQuality::Elite;
        f.troop(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat, c.type, c.formation, 8);
        f.entities.get<components::QualityComponent>(kDefenderNapoleonicCloseCombat)->quality = TroopQuality::Levy;
        f.entities.get<components::NapoleonicDefenceComponent>(kDefenderNapoleonicCloseCombat)->tc = true;
        f.unit(3);
        // Loss smoothing is switched off through the turn counter, so that the result rests on the
        // dice alone.
        f.add<components::TurnCounterComponent>(3).disableLossSmoothing = true;
        const gamerules::NapoleonicCloseCombat fight = judgeNapoleonicCloseCombat(f);
        // The expected strengths hold only if the dice cannot matter, so the test stops at once
        // unless one side scores with any roll and the other with none.
        ASSERT_EQ(fight.getAttackerMinimumRoll(), 1);
        ASSERT_EQ(fight.getDefenderMinimumRoll(), 13);
        // Starts false, so the true value checked after the call must have been written by the
        // resolution.
        bool flank = false;
        gamerules::NapoleonicCloseCombat::resolve(kAttackerNapoleonicCloseCombat, kDefenderNapoleonicCloseCombat,
            f.entities.get<components::CloseWeaponComponent>(kAttackerNapoleonicCloseCombat)->weaponSpec, f.world(), f.entities,
            f.graph.combatInfo, f.graph.positionInfo, flank, f.graph.eventManager, f.graph.die, f.graph.mod);
        EXPECT_TRUE(flank);
        EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kDefenderNapoleonicCloseCombat)->current, c.left);
        EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kAttackerNapoleonicCloseCombat)->current, 1);
    }
}

// The dice of one fight, drawn again by a twin die: the attacker's D12s, a
// uniform, the defender's D12s, a uniform; then Hit, Hit, CloseCombat.
TEST(NapoleonicCloseCombat, ResolutionDrawsAndRaisesInOrder)
{
    testsupport::NapoleonicRules f;
    f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat, NapoleonicFormation::Line, 6);
    f.infantry(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat, NapoleonicFormation::Line, 5);
    std::vector<scripting::EventId> raised;
    std::vector<int> closeCombat;
    // The address of the vector serves as the key under which the listener is taken off again at
    // the end.
    f.graph.eventManager.addListener(
        [&](const scripting::EventData& event) {
            raised.push_back(event.type);
            // The type is checked before the cast, because the Hit events pass through the same
            // listener and are not read as this argument type.
            if (event.type == scripting::EventId::CloseCombat) {
                const auto& args = static_cast<const scripting::EventArgsIUUIII&>(event);
                closeCombat = { args.arg0, static_cast<int>(args.arg1), static_cast<int>(args.arg2),
                    args.arg3, args.arg4, args.arg5 };
            }
        },
        &raised);
    for (const char* seed : { "31337", "2", "1000001" }) {
        SCOPED_TRACE(seed);
        raised.clear();
        // The previous seed left losses behind. The strengths set the number of attacks, so both
        // are put back before the fight is judged again.
        f.entities.get<components::HitPointsComponent>(kAttackerNapoleonicCloseCombat)->current = 6;
        f.entities.get<components::HitPointsComponent>(kDefenderNapoleonicCloseCombat)->current = 5;
        // Judged before the resolution, while the strengths are still 6 and 5. The twin needs the
        // attacks, minimum rolls and expected losses of the fight as it was before any loss.
        const gamerules::NapoleonicCloseCombat fight = judgeNapoleonicCloseCombat(f);
        gamerules::Die twin;
        ASSERT_TRUE(twin.setStateText(seed));
        ASSERT_TRUE(f.graph.die.setStateText(seed));
        // The twin must draw in the same order as the resolution: the attacker's dice first, which
        // give the defender's losses b, then the defender's dice for the attacker's losses a.
        // Swapping the two calls would hand each side the other's rolls.
        const int b = testsupport::twinLossesOnTwelve(twin, fight.getAttackerAttacks(),
            fight.getAttackerMinimumRoll(), fight.getExpectedDefenderLosses());
        const int a = testsupport::twinLossesOnTwelve(twin, fight.getDefenderAttacks(),
            fight.getDefenderMinimumRoll(), fight.getExpectedAttackerLosses());
        bool flank = false;
        gamerules::NapoleonicCloseCombat::resolve(kAttackerNapoleonicCloseCombat, kDefenderNapoleonicCloseCombat,
            f.entities.get<components::CloseWeaponComponent>(kAttackerNapoleonicCloseCombat)->weaponSpec, f.world(), f.entities,
            f.graph.combatInfo, f.graph.positionInfo, flank, f.graph.eventManager, f.graph.die, f.graph.mod);
        // Equal states after the fight show that the resolution drew just as often as the twin. A
        // draw too many or too few would show up here even if the losses happened to match.
        EXPECT_EQ(f.graph.die.getState(), twin.getState());
        // More losses than strength leave 0, not a negative strength.
        EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kDefenderNapoleonicCloseCombat)->current, std::max(0, 5 - b));
        EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kAttackerNapoleonicCloseCombat)->current, std::max(0, 6 - a));
        EXPECT_EQ(raised,
            (std::vector<scripting::EventId> {
                scripting::EventId::Hit, scripting::EventId::Hit, scripting::EventId::CloseCombat }));
        // The arguments are the defender's hex, the attacker, the defender, the attacker's losses
        // and then the defender's losses. The last argument is 0 in these fights.
        EXPECT_EQ(closeCombat,
            (std::vector<int> { kAtNapoleonicCloseCombat, static_cast<int>(kAttackerNapoleonicCloseCombat), static_cast<int>(kDefenderNapoleonicCloseCombat), a, b, 0 }));
        // Put back like the strengths above, so that each seed meets the defender in the same
        // state.
        f.entities.get<components::NapoleonicDefenceComponent>(kDefenderNapoleonicCloseCombat)->tc = false;
    }
    // Without HitPoints on a side nothing is drawn.
    f.entities.removeComponent(kDefenderNapoleonicCloseCombat, components::ComponentType::HitPoints);
    // The state is kept to show that a resolution which stops early leaves the die alone, so later
    // draws are not shifted.
    const uint32_t before = f.graph.die.getState();
    bool flank = false;
    gamerules::NapoleonicCloseCombat::resolve(kAttackerNapoleonicCloseCombat, kDefenderNapoleonicCloseCombat, nullptr, f.world(), f.entities,
        f.graph.combatInfo, f.graph.positionInfo, flank, f.graph.eventManager, f.graph.die, f.graph.mod);
    EXPECT_EQ(f.graph.die.getState(), before);
    // The listener holds references to the two vectors. They are destroyed before the rules
    // object, which was declared first, so the listener must go while they still exist.
    f.graph.eventManager.removeListener(&raised);
}

// Holds a Napoleonic fight through a pointer to its base class, as callers do, and deletes it that
// way. With no virtual destructor in the base, that deletion would be undefined behaviour.
TEST(NapoleonicCloseCombat, DeletedThroughItsBase)
{
    testsupport::NapoleonicRules f;
    f.infantry(kAttackerNapoleonicCloseCombat, 0, kFromNapoleonicCloseCombat);
    f.infantry(kDefenderNapoleonicCloseCombat, 1, kAtNapoleonicCloseCombat);
    std::unique_ptr<gamerules::CloseCombat> fight
        = std::make_unique<gamerules::NapoleonicCloseCombat>(kAttackerNapoleonicCloseCombat, kDefenderNapoleonicCloseCombat, nullptr, f.world(),
            f.entities, f.graph.combatInfo, f.graph.positionInfo, f.graph.mod);
    // The fight was built with a null weapon, so the attacker cannot score. Reading it through the
    // base pointer shows that the base interface gives the Napoleonic result.
    EXPECT_EQ(fight->getAttackerMinimumRoll(), 13);
    // The orders hand such objects to callers that delete them through the base.
    EXPECT_TRUE(std::has_virtual_destructor_v<gamerules::CloseCombat>);
    fight.reset();
}

} // namespace
