// Zones of control, minefields, fixed obstacles, forced formation changes, the
// close-assault mode and the movement allowance over the flat map.
#include "logic/MoveInfo.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "events/EventManager.h"
#include "logic/EntityQueriesFixture.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "support/LoadedMod.h"

#include <gtest/gtest.h>
#include <set>

using components::MorphTo;
using components::NapoleonicFormation;

namespace
{

// Stream on one side of the hex (side terrain type 3 of four, side 0).
const char* const kStreamSide = R"("s": "CAAA")";

// Checks the movement rules by placing units on a 12 by 12 map and questioning the rule graph's
// own MoveInfo. Zones, minefields and fixed obstacles are cached per hex, so a test changes
// entities first, raises the ActionCompleted event to have them rebuilt, and only then asks.
// Visibility, formation changes, movement allowance and the assault mode are answered without that
// event. Sides are entities too, with ids 1 and 2, which is why the units use higher ids.
class MoveInfoTest : public ::testing::Test
{
protected:
    MoveInfoTest()
    {
        for (uint32_t side : { 1u, 2u }) {
            rules.unit(side);
            rules.add<components::SideComponent>(side);
        }
        moves().setWorld(rules.world());
    }

    logic::MoveInfo& moves() { return rules.graph.moveInfo; }
    // Raising the event on the graph's event manager reaches MoveInfo through its subscription.
    // Without this call after a change, queries still answer from the zones of the last rebuild.
    void actionCompleted()
    {
        rules.graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    }

    // The defaults make a unit that exerts a zone; a strength of 0 or a false zoc switches that
    // off. Side is the id of a side entity.
    uint32_t soldier(uint32_t id, uint32_t side, int32_t hexIndex, int32_t strength = 3, bool zoc = true)
    {
        rules.unit(id);
        rules.place(id, hexIndex);
        rules.add<components::AllegianceComponent>(id).side = side;
        auto& hitPoints = rules.add<components::HitPointsComponent>(id);
        hitPoints.current = strength;
        hitPoints.zoc = zoc;
        return id;
    }
    // A side with no zone object gives an empty set, the same as a zone without hexes, so an empty
    // result covers both. Returning a set makes comparisons independent of the order of the hexes.
    std::set<int32_t> zoneOf(uint32_t side)
    {
        const logic::SideZoneOfControl* zone = moves().getSideZoneOfControl(side);
        if (!zone)
            return {};
        const auto hexes = zone->getZoneHexes();
        return { hexes.begin(), hexes.end() };
    }
    // Measures the distance to each hex of the map, which gives an expectation that does not rely
    // on the zone code. Near an edge the ring is simply shorter.
    std::set<int32_t> atDistance(int32_t centre, int32_t distance)
    {
        std::set<int32_t> out;
        for (int32_t i = 0; i < rules.world().getHexCount(); ++i)
            if (rules.hexAt(centre)->distanceTo(rules.hexAt(i)) == distance)
                out.insert(i);
        return out;
    }

    // Row 6, column 6 of a map 12 wide gives index 78. It must stay declared before rules, whose
    // initializer reads it.
    const int32_t kStream = 6 * 12 + 6;
    testsupport::RulesFixture rules { 12, 12, { { kStream, kStreamSide } } };
};

} // namespace

TEST_F(MoveInfoTest, AUnitHoldsTheSixHexesAroundItButNotItsOwn)
{
    const int32_t h = rules.hex(4, 4);
    soldier(10, 1, h);
    actionCompleted();
    EXPECT_EQ(zoneOf(1), atDistance(h, 1));
    EXPECT_TRUE(zoneOf(2).empty());
    for (int32_t n : atDistance(h, 1)) {
        EXPECT_TRUE(moves().isHexInEnemyZoneOfControl(2, n));
        EXPECT_FALSE(moves().isHexInEnemyZoneOfControl(1, n));
    }
    EXPECT_FALSE(moves().isHexInEnemyZoneOfControl(2, h));
    // The unit's own hex is outside its zone, but the hexes around it are inside, and this form
    // asks about those.
    EXPECT_TRUE(moves().isNeighbourInEnemyZoneOfControl(2, h));
    // The map has 144 hexes, so -1 and 100000 lie outside it; both answer false instead of being
    // used as an index.
    EXPECT_FALSE(moves().isHexInEnemyZoneOfControl(2, -1));
    EXPECT_FALSE(moves().isHexInEnemyZoneOfControl(2, 100000));

    // An enemy beside it stands in its zone.
    soldier(20, 2, rules.hex(4, 5));
    actionCompleted();
    EXPECT_TRUE(moves().isEntityInEnemyZoneOfControl(20));
    // Adjacency works both ways, so the first unit is now in the zone of the newcomer as well.
    EXPECT_TRUE(moves().isEntityInEnemyZoneOfControl(10));
}

TEST_F(MoveInfoTest, UnitsThatAreSpentAirborneCarriedOrWithoutZoneExertNone)
{
    soldier(10, 1, rules.hex(2, 2), 0);
    soldier(11, 1, rules.hex(6, 2), 3, false);
    soldier(12, 1, rules.hex(2, 8));
    // Placing the unit again with a height of 1 lifts it off the ground, which takes away its
    // zone.
    rules.place(12, rules.hex(2, 8), 1.0f);
    soldier(13, 1, rules.hex(8, 8));
    rules.add<components::ParentLinkComponent>(13).parent = 10;
    actionCompleted();
    EXPECT_TRUE(zoneOf(1).empty());
    // Released from its carrier it does.
    rules.entities.get<components::ParentLinkComponent>(13)->parent = 0xFFFFFFFFu;
    actionCompleted();
    // Only unit 13 contributes: the other three keep the conditions that silence them. The parent
    // component is still there, so the all-ones id is what means no carrier.
    EXPECT_EQ(zoneOf(1), atDistance(rules.hex(8, 8), 1));
}

TEST_F(MoveInfoTest, AUnitCoveringItsNeighboursHoldsTheRingTwoHexesOut)
{
    const int32_t h = rules.hex(5, 5);
    soldier(10, 1, h);
    rules.add<components::ObstructionComponent>(10).occupiedNeighbours = 1;
    actionCompleted();
    EXPECT_EQ(zoneOf(1), atDistance(h, 2));
    // A full ring at distance 2 has 12 hexes, which confirms that the map edge cuts nothing off
    // around this centre.
    EXPECT_EQ(zoneOf(1).size(), 12u);
    const auto occupied = moves().getSideZoneOfControl(1)->getOccupiedHexes();
    std::set<int32_t> expected = atDistance(h, 1);
    expected.insert(h);
    EXPECT_EQ(std::set<int32_t>(occupied.begin(), occupied.end()), expected);
    // Its neighbour hexes count for the unit itself.
    soldier(20, 2, rules.hex(5, 7));
    actionCompleted();
    // The enemy two hexes away reaches only distance 1, so it touches a hex the unit covers but
    // not its centre. The hex query therefore says no while the entity query says yes.
    EXPECT_FALSE(moves().isHexInEnemyZoneOfControl(1, h));
    EXPECT_TRUE(moves().isEntityInEnemyZoneOfControl(10));
    rules.entities.get<components::ObstructionComponent>(10)->occupiedNeighbours = 0;
    // The roles are swapped: unit 10 now holds just its centre, and the enemy's ring at distance 2
    // reaches exactly that hex.
    rules.add<components::ObstructionComponent>(20).occupiedNeighbours = 1;
    actionCompleted();
    EXPECT_TRUE(moves().isEntityInEnemyZoneOfControl(10));
}

TEST_F(MoveInfoTest, TheVisibleFormNeedsASeenHexTheEnemyExertsItFrom)
{
    const int32_t h = rules.hex(4, 4);
    const int32_t beside = rules.hex(5, 4);
    soldier(10, 1, h);
    actionCompleted();
    ASSERT_TRUE(moves().isHexInEnemyZoneOfControl(2, beside));
    // Side 2 has no visibility recorded yet, and that counts as seeing nothing.
    EXPECT_FALSE(moves().isHexInVisibleEnemyZoneOfControl(2, beside));
    auto& seen = rules.entities.get<components::SideComponent>(2)->visibility;
    seen.assign(static_cast<size_t>(rules.world().getHexCount()), false);
    seen[static_cast<size_t>(beside)] = true;
    // Seeing the contested hex is not enough; the hex where the exerting unit stands must be seen.
    // Visibility is read at query time, so no event is needed between these checks.
    EXPECT_FALSE(moves().isHexInVisibleEnemyZoneOfControl(2, beside));
    seen[static_cast<size_t>(h)] = true;
    EXPECT_TRUE(moves().isHexInVisibleEnemyZoneOfControl(2, beside));
    EXPECT_TRUE(moves().isNeighbourInVisibleEnemyZoneOfControl(2, h));
}

TEST_F(MoveInfoTest, ZonesChangeOnlyWhenTheActionCompletes)
{
    const int32_t before = rules.hex(2, 2);
    const int32_t after = rules.hex(9, 9);
    soldier(10, 1, before);
    actionCompleted();
    rules.place(10, after);
    EXPECT_EQ(zoneOf(1), atDistance(before, 1));
    actionCompleted();
    EXPECT_EQ(zoneOf(1), atDistance(after, 1));
    // A state reloaded on the same world rebuilds at once.
    rules.place(10, before);
    // Reset rebuilds without waiting for an event, which is why the zone is right on the very next
    // line.
    moves().reset();
    EXPECT_EQ(zoneOf(1), atDistance(before, 1));
}

TEST_F(MoveInfoTest, MinefieldsAndFixedObstaclesAreKeptPerHex)
{
    const auto* wall = rules.graph.mod.getInterpenetrationTypeList().get("woods");
    ASSERT_NE(wall, nullptr);
    rules.unit(30);
    rules.place(30, rules.hex(1, 1));
    rules.add<components::ObstructionComponent>(30).interpenetrationType = wall;
    rules.unit(31);
    rules.place(31, rules.hex(2, 1));
    rules.add<components::ObstructionComponent>(31).interpenetrationType = wall;
    // Hit points are the only difference in kind from unit 30, and they keep this obstruction from
    // being recorded as a fixed obstacle.
    rules.add<components::HitPointsComponent>(31);
    rules.unit(32);
    rules.place(32, rules.hex(3, 1));
    rules.add<components::CloseWeaponComponent>(32).weaponSpec
        = rules.closeWeapon("mines", R"("minefield": 1)");
    actionCompleted();
    EXPECT_EQ(moves().getFixedObstacle(rules.hex(1, 1)), wall);
    EXPECT_EQ(moves().getFixedObstacle(rules.hex(2, 1)), nullptr);
    EXPECT_EQ(moves().getFixedObstacle(-1), nullptr);
    EXPECT_TRUE(moves().hexHasMinefield(rules.hex(3, 1)));
    EXPECT_FALSE(moves().hexHasMinefield(rules.hex(1, 1)));
    // Clearing the world drops the cached obstacles and minefields even though the entities still
    // exist.
    moves().clearWorld();
    EXPECT_EQ(moves().getFixedObstacle(rules.hex(1, 1)), nullptr);
    EXPECT_FALSE(moves().hexHasMinefield(rules.hex(3, 1)));
}

TEST_F(MoveInfoTest, DisorderingGroundForcesCloseOrderOutOfFormation)
{
    const staticmodel::Hex* from = rules.hexAt(kStream - 1);
    const staticmodel::Hex* stream = rules.hexAt(kStream);
    ASSERT_TRUE(stream->hasSideTerrainOnAnySide(static_cast<int>(staticmodel::HexSideTerrainType::Stream)));
    // Returns the id so that a unit can be made inside the call under test. It gets no position,
    // because the hexes are passed in explicitly.
    auto unit = [&](uint32_t id, NapoleonicFormation formation) {
        rules.unit(id);
        rules.add<components::MorphableComponent>(id);
        rules.add<components::NapoleonicDefenceComponent>(id).formation = formation;
        return id;
    };
    MorphTo out = MorphTo::Standard;
    EXPECT_TRUE(moves().getEntryMorph(unit(101, NapoleonicFormation::Line), from, stream, out));
    // The value started as Standard, so this proves the call wrote its answer.
    EXPECT_EQ(out, MorphTo::Unformed);
    EXPECT_FALSE(moves().getEntryMorph(unit(102, NapoleonicFormation::OpenOrder), from, stream, out));
    // Direction matters: the same unit entering the plain hex from the stream needs no change.
    EXPECT_FALSE(moves().getEntryMorph(101, stream, from, out));
    EXPECT_FALSE(moves().getEntryMorph(101, from, nullptr, out));
    // With a dismounting morph type the unit's morph is not a change of formation, so the ground
    // no longer forces one.
    rules.entities.get<components::MorphableComponent>(101)->morphType = components::MorphType::Dismount;
    EXPECT_FALSE(moves().getEntryMorph(101, from, stream, out));

    // An obstruction asking for a column: a line must change, a column with the
    // column alternative keeps its verdict.
    const staticmodel::Hex* bridge = rules.hexAt(rules.hex(1, 10));
    rules.unit(40);
    rules.place(40, bridge->getIndex());
    auto& obstruction = rules.add<components::ObstructionComponent>(40);
    obstruction.morphTo = MorphTo::Column;
    obstruction.morphToAlternative = MorphTo::Column;
    EXPECT_TRUE(moves().getEntryMorph(unit(103, NapoleonicFormation::Line), from, bridge, out));
    EXPECT_EQ(out, MorphTo::Column);
    EXPECT_FALSE(moves().getEntryMorph(unit(104, NapoleonicFormation::Column), from, bridge, out));

    // Formations a blueprint may take there.
    testsupport::EntityQueries queries { rules, rules.graph.mod };
    const components::Blueprint* line = queries.blueprint("line");
    const components::Blueprint* openOrder = queries.blueprint("cycle-b");
    EXPECT_FALSE(moves().isFormationAllowedInHex(line, stream));
    EXPECT_TRUE(moves().isFormationAllowedInHex(openOrder, stream));
    EXPECT_TRUE(moves().isFormationAllowedInHex(line, from));
    EXPECT_FALSE(moves().isFormationAllowedInHex(line, bridge));
    std::vector<const components::Blueprint*> candidates { line, openOrder, queries.blueprint("cycle-gun") };
    // Filters the list in place and keeps the order of what remains. Only the line is dropped,
    // since close order is not allowed in the stream.
    moves().removeBlueprintsNotAllowedInHex(candidates, stream, 101);
    EXPECT_EQ(candidates,
        (std::vector<const components::Blueprint*> { openOrder, queries.blueprint("cycle-gun") }));
}

TEST_F(MoveInfoTest, AUnitAtSeaMovesAtLeastTwoHexes)
{
    rules.unit(50);
    rules.add<components::ChildLinksComponent>(50).transporter = true;
    rules.add<components::MobilityComponent>(50).setMovementAbility(
        &rules.graph.seaMovement, rules.graph.seaMovement.getKind());
    // Makes a passenger of carrier 50, whose kind of movement affects the passenger's allowance.
    auto carried = [&](uint32_t id, float allowance) {
        rules.unit(id);
        rules.add<components::ParentLinkComponent>(id).parent = 50;
        rules.add<components::MobilityComponent>(id).allowance = allowance;
        return id;
    };
    // At sea an allowance of 1 is raised to 2, 3 stays 3, and 0 stays 0, so the minimum does not
    // set an immobile unit moving. A unit without a mobility component also gets 0.
    EXPECT_FLOAT_EQ(moves().getMovementAllowance(carried(51, 1.0f)), 2.0f);
    EXPECT_FLOAT_EQ(moves().getMovementAllowance(carried(52, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(moves().getMovementAllowance(carried(53, 3.0f)), 3.0f);
    EXPECT_FLOAT_EQ(moves().getMovementAllowance(rules.unit(54)), 0.0f);
    // On land the carrier adds nothing; a forced march adds a point under action points.
    rules.entities.get<components::MobilityComponent>(50)->setMovementAbility(
        &rules.graph.landMovement, rules.graph.landMovement.getKind());
    EXPECT_FLOAT_EQ(moves().getMovementAllowance(51), 1.0f);
    // The extra point for a forced march depends on this setting, so the test stops here if the
    // mod lacks it. The march then gives 1 + 1 = 2.
    ASSERT_TRUE(rules.graph.mod.usesActionPoints());
    rules.entities.get<components::MobilityComponent>(51)->forceMarched = true;
    EXPECT_FLOAT_EQ(moves().getMovementAllowance(51), 2.0f);
}

TEST_F(MoveInfoTest, CloseAssaultDependsOnTheEraAndArmour)
{
    rules.unit(101);
    EXPECT_EQ(moves().getCloseAssaultMode(101), logic::kCloseAssaultBlocked);
    rules.add<components::SpaceDefenceComponent>(101).armoured = true;
    // Armour lifts the block under the fixture's mod, while the same entity under the Modern era
    // below has its move ended by the assault.
    EXPECT_EQ(moves().getCloseAssaultMode(101), logic::kCloseAssaultNone);
    testsupport::LoadedMod modern { testsupport::modWith(R"({"era": "Modern"})") };
    ASSERT_EQ(modern->getEra(), staticmodel::Era::Modern);
    // A second instance over the same entities, differing only in its mod. It needs no world, as
    // the assault mode does not depend on the map. The mod is declared first and so outlives it.
    logic::MoveInfo modernMoves(rules.entities, rules.graph.positionInfo, rules.graph.eventManager, *modern);
    EXPECT_EQ(modernMoves.getCloseAssaultMode(101), logic::kCloseAssaultEndsMove);
}

TEST_F(MoveInfoTest, ADestroyedInstanceHearsNoMoreActions)
{
    {
        // The inner scope destroys this instance before the event is raised, while the event
        // manager it was built with lives on.
        logic::MoveInfo other(
            rules.entities, rules.graph.positionInfo, rules.graph.eventManager, rules.graph.mod);
        other.setWorld(rules.world());
    }
    // A subscription left behind would rebuild the freed instance here, which the
    // address sanitizer of the test build reports.
    actionCompleted();
    // No units were placed, so the answer is false; the point is that the surviving instance still
    // handles the event.
    EXPECT_FALSE(moves().isHexInEnemyZoneOfControl(2, rules.hex(0, 0)));
}
