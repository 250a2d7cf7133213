// Ancient close combat on the Ancient test mod: the modifiers each side gets
// (armour and the monster's weight, shock and phalanxes at impact and in melee,
// ground, walls, terrain capability, flanks, generals), the forbidden fight, the
// baggage that never scores, the attacks, the reaction, and the dice of a resolution.
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/DieStates.h"

#include "components/CoverComponent.h"
#include "components/MobilityComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/tables/AncientCloseModifiers.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TerrainTypes.h"
#include "support/AncientMod.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace
{

using components::ArmourType;
using components::PhalanxType;
using components::TroopQuality;
using gamerules::AncientCloseModifierType;
using staticmodel::AncientTroopType;
using staticmodel::HexSideTerrainType;
using testsupport::AncientUnit;
using Type = AncientCloseModifierType;

// Entity ids, fixed so that each case can look its units up again. The general's is used only
// where a leader stands near the attacker.
constexpr uint32_t kAttacker = 10;
constexpr uint32_t kDefender = 20;
constexpr uint32_t kGeneral = 30;
// Attack-from hex (3, 3) and the defender's hex (4, 3) on a 12-column map.
constexpr int kFrom = 3 * 12 + 3;
// A hex index is row * columns + column, which makes the attack-from hex 39 and this one 40. The
// factor 12 must match the width of the map the fixture builds.
constexpr int kAt = 3 * 12 + 4;

// Makes a new evaluation from the components as they are now, so a test can change a component and
// judge again. An attacker without a close weapon is judged with a null weapon spec.
gamerules::AncientCloseCombat judge(testsupport::AncientRules& f, bool impact, int from = kFrom)
{
    const auto* weapon = f.entities.get<components::CloseWeaponComponent>(kAttacker);
    return gamerules::AncientCloseCombat(kAttacker, kDefender, weapon ? weapon->weaponSpec : nullptr,
        f.entities, f.hexAt(from), f.graph.mod.getAncientCloseModifiers(), f.graph.combatInfo,
        f.graph.positionInfo, f.graph.mod.getAncientTroopList(), impact);
}

// The order is kept, so comparing the result with an expected list checks the order of the
// modifiers as well. The static_cast is unchecked: pass only lists that come from an
// AncientCloseCombat, whose modifiers are of the Ancient kind.
std::vector<Type> typesOf(const std::vector<const gamerules::CloseModifier*>& modifiers)
{
    std::vector<Type> out;
    for (const gamerules::CloseModifier* modifier : modifiers)
        out.push_back(static_cast<const gamerules::AncientCloseModifier*>(modifier)->getType());
    return out;
}

// Reads the amount from the loaded mod, with the enum's value as the index, so the expected totals
// follow the mod's table instead of repeating its numbers.
int amountOf(testsupport::AncientRules& f, Type type)
{
    return f.graph.mod.getAncientCloseModifiers().get(static_cast<int32_t>(type)).getAmount();
}

// A defender facing its attacker, so that no flank is taken unless a case asks.
AncientUnit defenderUnit()
{
    AncientUnit unit;
    unit.side = 2;
    unit.hex = kAt;
    // Facing towards lower x, which is where the attacker's column 3 lies as seen from column 4.
    unit.facingX = -1.0f;
    return unit;
}

// Sets only the hex; side, facing, strength and the rest keep the defaults of AncientUnit. A
// general made from this helper is therefore on the attacker's side.
AncientUnit attackerUnit()
{
    AncientUnit unit;
    unit.hex = kFrom;
    return unit;
}

// The modifiers of both sides, in the order the rules add them.
struct ModifierCase {
    const char* name;
    // Edits the two default units before they are put on the map, so a case names only what
    // differs from an even fight.
    std::function<void(AncientUnit& attacker, AncientUnit& defender)> units;
    // Keyed by hex index. The values are the secondary terrain, the height and a list of hex
    // sides, each a direction with its terrain type.
    std::map<int, testsupport::HexExtras> extras;
    bool impact;
    // Both lists are complete and ordered: a modifier that is missing, extra or out of place fails
    // the case.
    std::vector<Type> attacker;
    std::vector<Type> defender;
};

// Checks each case twice over: the modifier lists against the expected types, then the totals and
// needed rolls against sums made here from the mod's amounts. An error in the adding up is thus
// told apart from a wrong modifier.
TEST(AncientCloseCombat, EachSideGetsItsModifiers)
{
    const int wall = static_cast<int>(HexSideTerrainType::DefensiveWall);
    const int palisade = static_cast<int>(HexSideTerrainType::Palisade);
    const int ditch = static_cast<int>(HexSideTerrainType::Ditch);
    const int woods = static_cast<int>(staticmodel::SecondaryHexTerrainType::LightWoods);
    int towardsAttacker = 0;
    int towardsDefender = 0;
    {
        // The side numbers are needed to describe the terrain of a case, and the terrain is needed
        // to construct its map, so the directions are asked of a plain map first. It is gone at
        // the end of the block.
        testsupport::AncientRules probe;
        towardsAttacker = probe.hexAt(kAt)->getDirectionOf(probe.hexAt(kFrom));
        towardsDefender = probe.hexAt(kFrom)->getDirectionOf(probe.hexAt(kAt));
    }
    // The opposite of a side is three further round the six: side 4 gives 7 % 6 = 1. Terrain put
    // there lies on the defender's hex but not between the two units.
    const int away = (towardsAttacker + 3) % 6;
    const ModifierCase cases[] = {
        { "an even fight", [](AncientUnit&, AncientUnit&) {}, {}, false, {}, {} },
        { "quality of both sides",
            [](AncientUnit& a, AncientUnit& d) {
                a.quality = TroopQuality::Elite;
                d.quality = TroopQuality::Levy;
            },
            {}, false, { Type::Elite }, { Type::Levy } },
        { "armour: normal, heavy and leather",
            [](AncientUnit& a, AncientUnit& d) {
                a.armour = ArmourType::Heavy;
                d.armour = ArmourType::Leather;
            },
            {}, false, { Type::Armour4 }, { Type::Armour1 } },
        { "a monster attacker tramples one grade of armour",
            [](AncientUnit& a, AncientUnit& d) {
                // The grades run Armour4 for heavy, Armour2 for normal and Armour1 for leather.
                // The defender's heavy armour drops one grade to Armour2, while the monster's own
                // normal armour still counts in full as Armour2.
                a.troop = AncientTroopType::Monster;
                a.armour = ArmourType::Normal;
                d.armour = ArmourType::Heavy;
            },
            {}, false, { Type::Armour2 }, { Type::Armour2 } },
        { "armour against a monster defender counts one grade less",
            [](AncientUnit& a, AncientUnit& d) {
                a.armour = ArmourType::Heavy;
                d.troop = AncientTroopType::Monster;
                d.armour = ArmourType::Normal;
            },
            {}, false, { Type::Armour2 }, { Type::Armour2 } },
        { "leather against a monster gives nothing",
            [](AncientUnit& a, AncientUnit& d) {
                // Leather is the lowest grade, so one grade less leaves no modifier at all instead
                // of a smaller one.
                a.armour = ArmourType::Leather;
                d.troop = AncientTroopType::Monster;
            },
            {}, false, {}, {} },
        { "fragility and phalanxes in a melee",
            [](AncientUnit& a, AncientUnit& d) {
                a.fragile = components::FragileType::Normal;
                a.phalanx = PhalanxType::Pike;
                d.fragile = components::FragileType::Very;
                d.phalanx = PhalanxType::Spear;
            },
            {}, false, { Type::Fragile1, Type::PhalanxPikeMelee },
            { Type::Fragile2, Type::PhalanxSpearMelee } },
        { "a phalanx in woods fights as any unit",
            [](AncientUnit& a, AncientUnit& d) {
                // The woods are on the defender's hex alone. The pikes attack from open ground and
                // keep their points; only the spear phalanx standing in the woods loses its own.
                a.phalanx = PhalanxType::Pike;
                d.phalanx = PhalanxType::Spear;
            },
            { { kAt, { woods, 0, {} } } }, false, { Type::PhalanxPikeMelee }, {} },
        { "impact against a spear phalanx in the open: its points, no shock",
            [](AncientUnit& a, AncientUnit& d) {
                // The lance would give Shock2, as in the case without a phalanx further down. The
                // defender's fragility, which counts in the melee case above, is also absent from
                // the lists at this impact.
                a.close = "lance";
                d.phalanx = PhalanxType::Spear;
                d.fragile = components::FragileType::Very;
            },
            {}, true, {}, { Type::PhalanxSpearImpact } },
        { "impact of a pike phalanx on a defender with a spear",
            [](AncientUnit& a, AncientUnit& d) {
                // The defender's spear gives no Shock1 here, although the same weapon does so
                // against a lance in the next case: the pike phalanx denies shock when it attacks
                // as well.
                a.phalanx = PhalanxType::Pike;
                d.close = "spear";
            },
            {}, true, { Type::PhalanxPikeImpact }, {} },
        { "shock against a defender without phalanx, even in woods",
            [](AncientUnit& a, AncientUnit& d) {
                a.close = "lance";
                d.close = "spear";
            },
            { { kAt, { woods, 0, {} } } }, true, { Type::Shock2 }, { Type::Shock1 } },
        { "a spear phalanx in a ditch meets the impact without its points",
            [](AncientUnit& a, AncientUnit& d) {
                // The ditch takes away the phalanx's impact points but not its protection, since
                // the attacker's spear still gets no Shock1. The ditch is on the far side, so its
                // modifier does not depend on lying between the units.
                a.close = "spear";
                d.phalanx = PhalanxType::Spear;
            },
            { { kAt, { 0, 0, { { away, ditch } } } } }, true, {}, { Type::InDitchOrStream } },
        { "the higher hex", [](AncientUnit&, AncientUnit&) {}, { { kFrom, { 0, 1, {} } } }, false,
            { Type::Uphill }, {} },
        { "a ditch on both hexes gives nothing", [](AncientUnit&, AncientUnit&) {},
            { { kFrom, { 0, 0, { { 5, ditch } } } }, { kAt, { 0, 0, { { 1, ditch } } } } }, false, {}, {} },
        { "foot behind a wall, in a melee both ways", [](AncientUnit&, AncientUnit&) {},
            { { kAt, { 0, 0, { { towardsAttacker, wall } } } },
                { kFrom, { 0, 0, { { towardsDefender, palisade } } } } },
            false, { Type::BehindHexEdgeTerrain }, { Type::BehindHexEdgeTerrain } },
        { "the attacker's palisade does not count at impact", [](AncientUnit&, AncientUnit&) {},
            { { kFrom, { 0, 0, { { towardsDefender, palisade } } } } }, true, {}, {} },
        { "mounted troops get nothing from a wall",
            [](AncientUnit& a, AncientUnit& d) {
                // The same walls between the units as in the melee case for foot, where both sides
                // gained BehindHexEdgeTerrain. Only the troop types differ, so the empty lists
                // come from being mounted.
                a.troop = AncientTroopType::LightCavalry;
                d.troop = AncientTroopType::HeavyCavalry;
            },
            { { kAt, { 0, 0, { { towardsAttacker, wall } } } },
                { kFrom, { 0, 0, { { towardsDefender, wall } } } } },
            false, {}, {} },
        { "a wall on another side does not cover", [](AncientUnit&, AncientUnit&) {},
            { { kAt, { 0, 0, { { away, wall } } } } }, false, {}, {} },
        { "terrain-capable light infantry in woods",
            [](AncientUnit&, AncientUnit& d) { d.troop = AncientTroopType::LightInfantry; },
            { { kFrom, { woods, 0, {} } } }, false, {}, { Type::TerrainCapable } },
        { "terrain capability needs broken ground",
            [](AncientUnit& a, AncientUnit&) { a.troop = AncientTroopType::LightInfantry; }, {}, false, {},
            {} },
        { "both terrain capable: nobody",
            [](AncientUnit& a, AncientUnit& d) {
                // Light infantry alone gains TerrainCapable from woods on one of the two hexes, as
                // shown above. Here the light cavalry is capable too, and neither side gets it.
                a.troop = AncientTroopType::LightCavalry;
                d.troop = AncientTroopType::LightInfantry;
            },
            { { kAt, { woods, 0, {} } } }, false, {}, {} },
    };
    for (const ModifierCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Terrain is fixed when the map is made, so each case has a fixture of its own and nothing
        // carries over from the case before.
        testsupport::AncientRules f(12, 12, c.extras);
        AncientUnit a = attackerUnit();
        AncientUnit d = defenderUnit();
        c.units(a, d);
        f.unit(kAttacker, a);
        f.unit(kDefender, d);
        const gamerules::AncientCloseCombat fight = judge(f, c.impact);
        // An ASSERT leaves the whole test, not just this round of the loop. The values read below
        // would mean nothing on an evaluation that is not valid.
        ASSERT_TRUE(fight.isValid());
        EXPECT_EQ(fight.isImpact(), c.impact);
        EXPECT_EQ(typesOf(fight.getAttackerModifiers()), c.attacker);
        EXPECT_EQ(typesOf(fight.getDefenderModifiers()), c.defender);
        int attackerTotal = 0;
        for (Type type : c.attacker)
            attackerTotal += amountOf(f, type);
        int defenderTotal = 0;
        for (Type type : c.defender)
            defenderTotal += amountOf(f, type);
        EXPECT_EQ(fight.getAttackerModifierTotal(), attackerTotal);
        EXPECT_EQ(fight.getDefenderModifierTotal(), defenderTotal);
        bool allowed = true;
        // The table is entered with one net number seen from the attacker: its total less the
        // defender's, plus the advantage of troop against troop. It returns the needed roll of
        // both sides.
        const auto [attackerRoll, defenderRoll] = f.graph.mod.getAncientTroopList().getCombatResult(
            attackerTotal - defenderTotal + fight.getBaseAdvantage(), allowed);
        EXPECT_EQ(fight.getAttackerNeededRoll(), attackerRoll);
        EXPECT_EQ(fight.getDefenderNeededRoll(), defenderRoll);
        // A needed roll is met by that face or a higher one on a twelve-sided die: 8 leaves the
        // five faces 8 to 12, so 5/12, and 13 leaves none, so 0.
        EXPECT_FLOAT_EQ(fight.getAttackerHitChance(), static_cast<float>(13 - attackerRoll) / 12.0f);
        EXPECT_EQ(fight.getAttackerMinimumRoll(), 0);
    }
}

// The troop table's advantage, the forbidden fight and the baggage.
struct RollCase {
    const char* name;
    AncientTroopType attacker;
    AncientTroopType defender;
    int baseAdvantage;
    bool attackable;
    // The lowest face that scores. 13 can't be rolled on a twelve and means no hits; 1 means that
    // each die hits.
    int attackerRoll;
    int defenderRoll;
};

TEST(AncientCloseCombat, TroopAgainstTroopPicksTheRolls)
{
    // The units carry no other modifiers, so the net result is the base advantage alone. The
    // forbidden fight gives 13 and 1, hence a chance of 0 for the attacker and of 12/12 for the
    // defender.
    const RollCase cases[] = {
        // Net 0: 8 and 8 on twelve.
        { "even troops", AncientTroopType::MediumInfantry, AncientTroopType::MediumInfantry, 0, true, 8, 8 },
        // Net 3: 7 and 10.
        { "heavy cavalry against light infantry", AncientTroopType::HeavyCavalry,
            AncientTroopType::LightInfantry, 3, true, 7, 10 },
        { "10000 forbids the fight", AncientTroopType::Artillery, AncientTroopType::HeavyInfantry, 10000,
            false, 13, 1 },
        // Net 2 would give the baggage 10.
        { "baggage never scores", AncientTroopType::LightInfantry, AncientTroopType::Baggage, 2, true, 8,
            13 },
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AncientRules f;
        AncientUnit a = attackerUnit();
        a.troop = c.attacker;
        AncientUnit d = defenderUnit();
        d.troop = c.defender;
        f.unit(kAttacker, a);
        f.unit(kDefender, d);
        const gamerules::AncientCloseCombat fight = judge(f, false);
        EXPECT_EQ(fight.getAttackerTroopType(), static_cast<int>(c.attacker));
        EXPECT_EQ(fight.getDefenderTroopType(), static_cast<int>(c.defender));
        EXPECT_EQ(fight.getBaseAdvantage(), c.baseAdvantage);
        EXPECT_EQ(fight.isTargetAttackable(), c.attackable);
        EXPECT_EQ(fight.getAttackerNeededRoll(), c.attackerRoll);
        EXPECT_EQ(fight.getDefenderNeededRoll(), c.defenderRoll);
        EXPECT_FLOAT_EQ(fight.getAttackerHitChance(), static_cast<float>(13 - c.attackerRoll) / 12.0f);
        EXPECT_FLOAT_EQ(fight.getDefenderHitChance(), static_cast<float>(13 - c.defenderRoll) / 12.0f);
        // Both units have the default strength of 6 and so make six attacks each. Even troops
        // needing 8 expect 6 * 5/12 = 2.5 losses; the cavalry needing 7 expects to inflict 6 *
        // 6/12 = 3.
        EXPECT_FLOAT_EQ(fight.getExpectedDefenderLosses(), 6.0f * fight.getAttackerHitChance());
        EXPECT_FLOAT_EQ(fight.getExpectedAttackerLosses(), 6.0f * fight.getDefenderHitChance());
    }
}

struct AttackCase {
    int attackerStrength;
    int defenderStrength;
    int attackerAttacks;
    int defenderAttacks;
};

TEST(AncientCloseCombat, TheStrongerSideIsCutToTheOtherPlusTwo)
{
    // 12 against 5 is cut to 5 + 2 = 7, whichever side is the stronger. 12 against 11 stays below
    // the limit of 13 and keeps all its attacks; 4 against 0 still makes 0 + 2 = 2.
    const AttackCase cases[] = { { 12, 5, 7, 5 }, { 5, 12, 5, 7 }, { 12, 11, 12, 11 }, { 0, 4, 0, 2 } };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.attackerStrength) + " against " + std::to_string(c.defenderStrength));
        testsupport::AncientRules f;
        AncientUnit a = attackerUnit();
        a.strength = c.attackerStrength;
        AncientUnit d = defenderUnit();
        d.strength = c.defenderStrength;
        f.unit(kAttacker, a);
        f.unit(kDefender, d);
        const gamerules::AncientCloseCombat fight = judge(f, false);
        EXPECT_EQ(fight.getAttackerAttacks(), c.attackerAttacks);
        EXPECT_EQ(fight.getDefenderAttacks(), c.defenderAttacks);
    }
}

// Who may be caught on the flank, and at what angle.
struct FlankCase {
    const char* name;
    const char* tree;
    bool fought;
    // The defender's facing; the attacker stands at +y of it.
    float facingX;
    // Together with facingX a vector of about length one. As the attacker stands at +y, this part
    // is the cosine of the angle between the facing and the attacker.
    float facingY;
    bool flank;
};

TEST(AncientCloseCombat, FlanksNeedAnEngagedDefenderOrOneThatCannotTurn)
{
    // The limit is a cosine of zero, and the right angle itself counts as the flank. A facingY of
    // 0.01 is an angle of about 89.4 degrees and still the front; -1 is straight behind.
    const FlankCase cases[] = {
        { "a unit that turns to face and has not fought", "formed-unit", false, 1.0f, 0.0f, false },
        { "a unit that turns to face but has fought", "formed-unit", true, 1.0f, 0.0f, true },
        { "a unit that cannot turn", "skirmisher", false, 1.0f, 0.0f, true },
        { "a unit without a tree", "", false, 1.0f, 0.0f, true },
        { "a hair short of a right angle", "skirmisher", false, 0.99995f, 0.01f, false },
        { "from behind", "skirmisher", false, 0.0f, -1.0f, true },
    };
    for (const FlankCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AncientRules f;
        f.unit(kAttacker, attackerUnit());
        AncientUnit d = defenderUnit();
        d.tree = c.tree;
        d.facingX = c.facingX;
        d.facingY = c.facingY;
        f.unit(kDefender, d).tc = c.fought;
        // Straight across the defender's facing: exactly a right angle.
        auto* at = f.entities.get<components::PositionComponent>(kAttacker);
        // Only the attacker's position is moved; judge still gets the usual attack-from hex. The
        // case just short of a right angle passes only if the angle is taken from the positions of
        // the units and not from that hex.
        const auto* defender = f.entities.get<components::PositionComponent>(kDefender);
        at->x = defender->x;
        at->y = defender->y + 1.5f;
        const gamerules::AncientCloseCombat fight = judge(f, false);
        EXPECT_EQ(fight.hasAttackerModifier(Type::AttackingFlank), c.flank);
    }
}

// One leader is set 0, 1 and 2 hexes from the attack-from hex. The same hex gives WithGeneral, the
// next one AdjacentGeneral and two hexes neither, and the two never come together.
TEST(AncientCloseCombat, GeneralsCountFromTheAttackFromHex)
{
    for (const int distance : { 0, 1, 2 }) {
        SCOPED_TRACE(distance);
        testsupport::AncientRules f;
        f.unit(kAttacker, attackerUnit());
        f.unit(kDefender, defenderUnit());
        AncientUnit general = attackerUnit();
        general.leader = true;
        general.quality = TroopQuality::Elite;
        // Away from the defender.
        const staticmodel::Hex* at = f.hexAt(kFrom);
        // Each step goes to neighbour 3, so two steps end two hexes off. The assertion below
        // guards the case against a map edge or a bend in the path that would make the distance
        // differ.
        for (int step = 0; step < distance; ++step)
            at = at->getNeighbour(3);
        ASSERT_EQ(f.hexAt(kFrom)->distanceTo(at), distance);
        general.hex = at->getIndex();
        general.tree = "";
        f.unit(kGeneral, general);
        const gamerules::AncientCloseCombat fight = judge(f, false);
        EXPECT_EQ(fight.hasAttackerModifier(Type::WithGeneral), distance == 0);
        EXPECT_EQ(fight.hasAttackerModifier(Type::AdjacentGeneral), distance == 1);
        // At distance 0 the general is next to the defender too, but belongs to the other side.
        EXPECT_FALSE(fight.hasDefenderModifier(Type::WithGeneral));
    }
}

TEST(AncientCloseCombat, MountedTroopsAgainstFootInCover)
{
    testsupport::AncientRules f;
    AncientUnit a = attackerUnit();
    a.troop = AncientTroopType::HeavyChariots;
    f.unit(kAttacker, a);
    AncientUnit d = defenderUnit();
    d.troop = AncientTroopType::HeavyInfantry;
    f.unit(kDefender, d);
    // Judged first without cover, so that the later result can be due only to the entity added in
    // between.
    EXPECT_FALSE(judge(f, false).hasAttackerModifier(Type::CavalryVsInfantryInBuilding));
    // Cover is not set on the defender but on an entity of its own in the same hex. Its id happens
    // to equal the hex index kAt; the two numbers have nothing to do with each other.
    ASSERT_TRUE(f.entities.createEntity(40, state::SpawnType::ScenarioStart));
    f.place(40, kAt);
    f.add<components::CoverComponent>(40).s = staticmodel::TerrainCover::Full;
    EXPECT_TRUE(judge(f, false).hasAttackerModifier(Type::CavalryVsInfantryInBuilding));
}

// The stand or give-way answer of the rules, and the same answer in the
// evaluation's own reaction.
struct ReactionCase {
    const char* name;
    AncientTroopType attacker;
    AncientTroopType defender;
    std::string ranged;
    bool leader;
    bool walled;
    // 0 stands, 1 gives way and 2 gives way as a leader.
    int reaction;
};

// Three routes to the answer must agree: the reaction held by the evaluation, the one asked of the
// combat info, and the static getReaction. A change to one that does not reach the others fails
// here.
TEST(AncientCloseCombat, TheRetreatTableTellsWhoGivesWay)
{
    const int wall = static_cast<int>(HexSideTerrainType::DefensiveWall);
    const ReactionCase cases[] = {
        { "equals stand", AncientTroopType::MediumInfantry, AncientTroopType::MediumInfantry, "", false,
            false, 0 },
        { "light foot evades heavy foot", AncientTroopType::HeavyInfantry, AncientTroopType::LightInfantry,
            "", false, false, 1 },
        { "behind a wall it stands", AncientTroopType::HeavyInfantry, AncientTroopType::LightInfantry, "",
            false, true, 0 },
        { "light foot without bows stands against horse", AncientTroopType::LightCavalry,
            AncientTroopType::LightInfantry, "", false, false, 0 },
        { "archers evade horse", AncientTroopType::LightCavalry, AncientTroopType::LightInfantry, "bow",
            false, false, 1 },
        { "horse archers evade even behind a wall", AncientTroopType::LightCavalry,
            AncientTroopType::LightCavalry, "bow", false, true, 1 },
        { "a leader gives way as a leader", AncientTroopType::HeavyInfantry, AncientTroopType::LightInfantry,
            "", true, false, 2 },
    };
    for (const ReactionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, testsupport::HexExtras> extras;
        if (c.walled) {
            testsupport::AncientRules probe;
            // Only the sides are filled in; the other extras of this hex keep their defaults. The
            // wall is on the defender's side towards the attacker, and the direction again comes
            // from a plain map made beforehand.
            extras[kAt].sides = { { probe.hexAt(kAt)->getDirectionOf(probe.hexAt(kFrom)), wall } };
        }
        testsupport::AncientRules f(12, 12, extras);
        AncientUnit a = attackerUnit();
        a.troop = c.attacker;
        f.unit(kAttacker, a);
        AncientUnit d = defenderUnit();
        d.troop = c.defender;
        d.ranged = c.ranged;
        d.leader = c.leader;
        f.unit(kDefender, d);
        EXPECT_EQ(judge(f, false).getDefenderReaction(), c.reaction);
        // Both reaction calls take the defender first and the attacker second, the reverse of the
        // order used to construct an evaluation. The ids have the same type, so the compiler won't
        // notice a swap.
        EXPECT_EQ(f.graph.combatInfo.getCloseCombatReaction(kDefender, kAttacker, nullptr), c.reaction);
        EXPECT_EQ(gamerules::AncientCloseCombat::getReaction(kDefender, kAttacker, f.hexAt(kFrom),
                      f.graph.mod, f.entities, f.graph.positionInfo, f.graph.combatInfo),
            c.reaction);
    }
}

TEST(AncientCloseCombat, AUnitAlreadyRoutingStandsInTheEvaluation)
{
    testsupport::AncientRules f;
    AncientUnit a = attackerUnit();
    a.troop = AncientTroopType::HeavyInfantry;
    f.unit(kAttacker, a);
    AncientUnit d = defenderUnit();
    d.troop = AncientTroopType::LightInfantry;
    f.unit(kDefender, d);
    // Establishes that this pair gives way at all; without it the 0 below could come from the
    // choice of troops instead of the rout.
    EXPECT_EQ(judge(f, false).getDefenderReaction(), 1);
    f.entities.get<components::MobilityComponent>(kDefender)->routedOrEvaded
        = components::RoutedOrEvaded::InProgress;
    EXPECT_EQ(judge(f, false).getDefenderReaction(), 0);
}

// Taking the defence component from the defender makes the evaluation invalid, yet it can still be
// read: no modifiers, no attacks and needed rolls of 13, which no twelve-sided die reaches. The
// target still counts as attackable, so callers must ask isValid separately.
TEST(AncientCloseCombat, MissingPartsLeaveTheInitialValues)
{
    testsupport::AncientRules f;
    f.unit(kAttacker, attackerUnit());
    f.unit(kDefender, defenderUnit());
    f.entities.removeComponent(kDefender, components::ComponentType::AncientDefence);
    const gamerules::AncientCloseCombat fight = judge(f, true);
    EXPECT_FALSE(fight.isValid());
    EXPECT_TRUE(fight.isTargetAttackable());
    EXPECT_EQ(fight.getAttackerNeededRoll(), 13);
    EXPECT_EQ(fight.getDefenderNeededRoll(), 13);
    EXPECT_EQ(fight.getAttackerAttacks(), 0);
    EXPECT_TRUE(fight.getAttackerModifiers().empty());
    // Another era's defender gets no Ancient answer.
    EXPECT_EQ(gamerules::AncientCloseCombat::getReaction(kDefender, kAttacker, nullptr, f.graph.mod,
                  f.entities, f.graph.positionInfo, f.graph.combatInfo),
        0);
}

// The dice of one fight, drawn again by a twin die: the attacker's D12s, a
// uniform, the defender's D12s, a uniform; then Hit, Hit, CloseCombat; the
// defender is marked as having fought.
TEST(AncientCloseCombat, ResolutionDrawsAndRaisesInOrder)
{
    testsupport::AncientRules f;
    AncientUnit a = attackerUnit();
    a.close = "lance";
    a.strength = 7;
    f.unit(kAttacker, a);
    f.unit(kDefender, defenderUnit());
    std::vector<scripting::EventId> raised;
    std::vector<int> closeCombat;
    // The listener writes into locals by reference. The address of raised serves as its key and is
    // given again to remove it at the end.
    f.graph.eventManager.addListener(
        [&](const scripting::EventData& event) {
            raised.push_back(event.type);
            if (event.type == scripting::EventId::CloseCombat) {
                const auto& args = static_cast<const scripting::EventArgsIUUIII&>(event);
                // The cast to the wider argument type is unchecked and holds only for this event
                // type, so it must stay inside the test of the type.
                closeCombat = { args.arg0, static_cast<int>(args.arg1), static_cast<int>(args.arg2),
                    args.arg3, args.arg4, args.arg5 };
            }
        },
        &raised);
    for (const bool impact : { true, false }) {
        for (const char* seed : { "31337", "2", "1000001" }) {
            SCOPED_TRACE(std::string(seed) + (impact ? " impact" : " melee"));
            // The six fights, two modes with three seeds each, share one pair of units. Hit
            // points, the defender's mark and the recorded events are put back so that each starts
            // alike.
            raised.clear();
            f.entities.get<components::HitPointsComponent>(kAttacker)->current = 7;
            f.entities.get<components::HitPointsComponent>(kDefender)->current = 6;
            f.entities.get<components::AncientDefenceComponent>(kDefender)->tc = false;
            // Evaluated before resolve, which changes the hit points. Its attacks, needed rolls
            // and expected losses are what the twin needs to roll the same fight.
            const gamerules::AncientCloseCombat fight = judge(f, impact);
            EXPECT_EQ(fight.hasAttackerModifier(Type::Shock2), impact);
            gamerules::Die twin;
            ASSERT_TRUE(twin.setStateText(seed));
            ASSERT_TRUE(f.graph.die.setStateText(seed));
            // The attacker's dice must come first. Both dice start from the same seed, so drawing
            // for the defender first would hand each side the other's numbers.
            const int b = testsupport::twinLossesOnTwelve(twin, fight.getAttackerAttacks(),
                fight.getAttackerNeededRoll(), fight.getExpectedDefenderLosses());
            const int losses = testsupport::twinLossesOnTwelve(twin, fight.getDefenderAttacks(),
                fight.getDefenderNeededRoll(), fight.getExpectedAttackerLosses());
            // Starts as true although no flank is expected, so the check below also shows that
            // resolve writes the value instead of leaving it as it was.
            bool flank = true;
            gamerules::AncientCloseCombat::resolve(kAttacker, kDefender,
                f.entities.get<components::CloseWeaponComponent>(kAttacker)->weaponSpec, f.entities,
                f.graph.mod.getAncientCloseModifiers(), f.graph.combatInfo, f.graph.positionInfo, flank,
                f.graph.mod.getAncientTroopList(), f.graph.eventManager, impact, f.graph.die);
            EXPECT_FALSE(flank);
            // Equal states mean that the resolution moved the die on exactly as the twin did; an
            // extra or a missing draw would show here even if the losses agreed by chance.
            EXPECT_EQ(f.graph.die.getState(), twin.getState());
            // Hit points stop at zero: 7 attacks that all cost a hit point would leave 0, not -1.
            EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kDefender)->current, std::max(0, 6 - b));
            EXPECT_EQ(
                f.entities.get<components::HitPointsComponent>(kAttacker)->current, std::max(0, 7 - losses));
            EXPECT_TRUE(f.entities.get<components::AncientDefenceComponent>(kDefender)->tc);
            EXPECT_TRUE(f.graph.combatInfo.hasFoughtInCloseCombat(kDefender));
            EXPECT_EQ(raised,
                (std::vector<scripting::EventId> {
                    scripting::EventId::Hit, scripting::EventId::Hit, scripting::EventId::CloseCombat }));
            // The event carries the defender's hex, both ids, the attacker's losses, then the
            // defender's, and 0 for the flank that was not taken. The losses are as rolled, not
            // cut to the hit points that were left.
            EXPECT_EQ(closeCombat,
                (std::vector<int> {
                    kAt, static_cast<int>(kAttacker), static_cast<int>(kDefender), losses, b, 0 }));
        }
    }
    // Without HitPoints on a side nothing is drawn.
    f.entities.removeComponent(kDefender, components::ComponentType::HitPoints);
    // The state of the die is the evidence that nothing was drawn: a skipped fight must not shift
    // the random numbers of whatever is resolved next.
    const uint32_t before = f.graph.die.getState();
    raised.clear();
    bool flank = false;
    gamerules::AncientCloseCombat::resolve(kAttacker, kDefender, nullptr, f.entities,
        f.graph.mod.getAncientCloseModifiers(), f.graph.combatInfo, f.graph.positionInfo, flank,
        f.graph.mod.getAncientTroopList(), f.graph.eventManager, true, f.graph.die);
    EXPECT_EQ(f.graph.die.getState(), before);
    EXPECT_TRUE(raised.empty());
    // The fixture was declared before the vectors and so outlives them. The listener refers to
    // both and must be gone before they are.
    f.graph.eventManager.removeListener(&raised);
}

// Holds the evaluation by a pointer to its base and deletes it that way, which C++ defines only if
// the base has a virtual destructor.
TEST(AncientCloseCombat, DeletedThroughItsBase)
{
    testsupport::AncientRules f;
    f.unit(kAttacker, attackerUnit());
    f.unit(kDefender, defenderUnit());
    std::unique_ptr<gamerules::CloseCombat> fight = std::make_unique<gamerules::AncientCloseCombat>(kAttacker,
        kDefender, nullptr, f.entities, f.hexAt(kFrom), f.graph.mod.getAncientCloseModifiers(),
        f.graph.combatInfo, f.graph.positionInfo, f.graph.mod.getAncientTroopList(), false);
    // Read through the base: two units of the default strength 6 are within two of each other, so
    // nothing is cut.
    EXPECT_EQ(fight->getAttackerAttacks(), 6);
    fight.reset();
}

} // namespace
