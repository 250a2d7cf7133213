/*
 * Checks which single hex steps the land, air and sea movement abilities permit, and how two such
 * permissions combine into one. The first fixture builds a small map from JSON fragments, with
 * sides 1 and 2 as entities, and takes the three abilities from the rules graph. Most checks go
 * through its step helper, which works out the facing and calls evaluateMove; some ask
 * evaluateTerrainStep directly, which leaves facing and mover out. Tests alter entities between
 * steps and expect the next verdict to follow. The last test uses the MovementScenario map
 * instead, because it needs a road.
 */
#include "gamerules/MovementAbility.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"

#include "components/AllegianceComponent.h"
#include "components/BridgeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SideComponent.h"
#include "gamerules/MovementScenario.h"
#include "logic/RulesFixture.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace
{

using gamerules::MoveKind;
using gamerules::MovePermission;

constexpr MovePermission B = MovePermission::Blocked;
constexpr MovePermission A = MovePermission::Allowed;
constexpr MovePermission E = MovePermission::AllowedEndsMove;
constexpr MovePermission P = MovePermission::PassThroughOnly;

TEST(CombineMovePermissionTest, TheWholeTable)
{
    // The order of this array also names the rows and columns of the table below, so the two must
    // change together. Allowed is neutral and Blocked wins over everything. AllowedEndsMove with
    // PassThroughOnly gives Blocked: a move that has to end on a hex where it may not stop cannot
    // be made.
    const MovePermission all[4] = { B, A, E, P };
    const MovePermission expected[4][4] = {
        { B, B, B, B },
        { B, A, E, P },
        { B, E, E, B },
        { B, P, B, P },
    };
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(gamerules::combineMovePermission(all[a], all[b]), expected[a][b]) << a << ", " << b;
}

// 12 x 8 hexes: water at (5, 4) among open ground, a lake of water in the
// columns 8 to 11 (its inner hexes away from every shore), an impassable hex at
// (2, 1) and a blocked one at (3, 1).
std::map<int, std::string> movementMap()
{
    std::map<int, std::string> extras;
    // The 12 is the map's width and must agree with the size given to the rules fixture below. For
    // example (5, 4) becomes 4 * 12 + 5 = 53.
    auto at = [](int column, int row) { return row * 12 + column; };
    extras[at(5, 4)] = R"("t": 2)";
    for (int row = 0; row < 8; ++row)
        for (int column = 8; column < 12; ++column)
            extras[at(column, row)] = R"("t": 2)";
    extras[at(2, 1)] = R"("t": 3)";
    extras[at(3, 1)] = R"("t": 4)";
    return extras;
}

class MovementAbilityTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so the world already exists. Both sides start with one
    // visibility entry per hex, all false; tests that index the list by hex rely on that size.
    MovementAbilityTest()
    {
        for (uint32_t side : { 1u, 2u }) {
            rules.unit(side);
            rules.add<components::SideComponent>(side).visibility.assign(
                static_cast<size_t>(rules.world().getHexCount()), false);
        }
        rules.graph.moveInfo.setWorld(rules.world());
    }

    const staticmodel::InterpenetrationType* type(const std::string& name) const
    {
        // An unknown name fails the test but does not stop it: the null pointer is still returned
        // to the caller.
        const auto* found = rules.graph.mod.getInterpenetrationTypeList().get(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The side record is a pointer to the live component, so the mover sees later changes to the
    // side's visibility. The charge and onlyKnown members keep their defaults until a test sets
    // them.
    gamerules::MoverRecord infantry(uint32_t side = 1)
    {
        gamerules::MoverRecord mover;
        mover.side = side;
        mover.sideRecord = rules.entities.get<components::SideComponent>(side);
        mover.interpenetrationType = type("infantry");
        return mover;
    }
    // The neighbour of the hex from which a step in the direction enters it.
    int32_t from(int32_t to, int direction) const
    {
        // With six directions the opposite is three further on, wrapped: a step in direction 4
        // enters from the neighbour in direction (4 + 3) % 6 = 1. The target must lie away from
        // the map's edge, or that neighbour may be missing.
        const staticmodel::Hex* before = rules.hexAt(to)->getNeighbour((direction + 3) % 6);
        EXPECT_NE(before, nullptr);
        return before ? before->getIndex() : -1;
    }
    MovePermission step(const gamerules::MovementAbility& ability, const gamerules::MoverRecord& mover,
        int32_t origin, int32_t to, MoveKind* kindOut = nullptr)
    {
        // Starts as Merge so that a test expecting Normal also proves that evaluateMove wrote the
        // kind.
        MoveKind kind = MoveKind::Merge;
        const int facing = rules.hexAt(origin)->getFacingTowards(rules.hexAt(to));
        const MovePermission result = ability.evaluateMove(mover, origin, to, rules.world(), facing, kind);
        if (kindOut)
            *kindOut = kind;
        return result;
    }
    // Puts a living unit with an obstruction on the hex. The hit points matter: tests here expect
    // a unit with 0 of them to have no effect.
    uint32_t obstruction(uint32_t id, uint32_t side, int32_t hexIndex, const std::string& typeName)
    {
        rules.unit(id);
        rules.place(id, hexIndex);
        rules.add<components::AllegianceComponent>(id).side = side;
        rules.add<components::HitPointsComponent>(id).current = 3;
        rules.add<components::ObstructionComponent>(id).interpenetrationType = type(typeName);
        return id;
    }

    // Must stay declared before the three references, which bind to objects inside its graph while
    // the members are initialised in order.
    testsupport::RulesFixture rules { 12, 8, movementMap() };
    gamerules::LandMovementAbility& land = rules.graph.landMovement;
    gamerules::AirMovementAbility& air = rules.graph.airMovement;
    gamerules::SeaMovementAbility& sea = rules.graph.seaMovement;
};

TEST_F(MovementAbilityTest, ABridgeOpensTheWaterOnlyAlongItsAxis)
{
    const int32_t water = rules.hex(5, 4);
    // Maps the bridge's stored direction to the step directions it opens. The expectation is not
    // symmetric: a stored 1 opens steps in 1 and in 4, but a stored 4 opens only 4, so a step in 1
    // is then blocked.
    const std::map<int32_t, std::set<int>> allowed = { { 1, { 1, 4 } }, { 4, { 4 } } };
    rules.unit(40);
    rules.place(40, water);
    for (const auto& [axis, open] : allowed) {
        SCOPED_TRACE("bridge direction " + std::to_string(axis));
        // The component is added in the first pass only; the second reuses it with another
        // direction.
        if (!rules.entities.get<components::BridgeComponent>(40))
            rules.add<components::BridgeComponent>(40);
        rules.entities.get<components::BridgeComponent>(40)->direction = axis;
        for (int direction = 0; direction < 6; ++direction) {
            MoveKind kind = MoveKind::Merge;
            const MovePermission result = step(land, infantry(), from(water, direction), water, &kind);
            EXPECT_EQ(result, open.count(direction) ? A : B) << "direction " << direction;
            // Expected for blocked steps too, so the kind has to be set even when the answer is
            // Blocked.
            EXPECT_EQ(kind, MoveKind::Normal);
        }
    }
    // Only the component goes. Entity 40 stays on the hex, which shows that its presence alone
    // opens nothing.
    rules.entities.removeComponent(40, components::ComponentType::Bridge);
    // Without a bridge the water is closed to land units from every side.
    for (int direction = 0; direction < 6; ++direction)
        EXPECT_EQ(step(land, infantry(), from(water, direction), water), B) << direction;
}

TEST_F(MovementAbilityTest, AChargePassesButEndsOnlyNextToTheEnemy)
{
    // An enemy that exerts no zone of control still marks the hexes around it.
    rules.unit(30);
    rules.place(30, rules.hex(4, 6));
    rules.add<components::AllegianceComponent>(30).side = 2;
    rules.add<components::HitPointsComponent>(30).current = 3;

    // The charger differs from plain infantry in the charge value alone, so any difference in
    // verdict comes from that.
    gamerules::MoverRecord charger = infantry();
    charger.charge = 1;
    const int32_t nextToEnemy = rules.hex(4, 5);
    EXPECT_EQ(step(land, charger, rules.hex(4, 4), nextToEnemy), A);
    EXPECT_EQ(step(land, charger, rules.hex(1, 3), rules.hex(1, 4)), P);
    // The same step without a charge may end anywhere.
    EXPECT_EQ(step(land, infantry(), rules.hex(1, 3), rules.hex(1, 4)), A);
    // A dead enemy marks nothing.
    rules.entities.get<components::HitPointsComponent>(30)->current = 0;
    // The step is the one allowed above, now pass-through only. Nothing is reset in between, so
    // the verdict has to follow the hit points at once.
    EXPECT_EQ(step(land, charger, rules.hex(4, 4), nextToEnemy), P);
}

TEST_F(MovementAbilityTest, AnEnemyTheSideCannotKnowOfIsIgnoredWithOnlyKnown)
{
    const int32_t target = rules.hex(6, 2);
    const int32_t origin = rules.hex(5, 2);
    // Infantry stops in infantry (its "moving" list): that enemy counts only when known.
    obstruction(20, 2, target, "infantry");
    struct Case {
        bool onlyKnown;
        bool seen;
        MovePermission expected;
    };
    // Without onlyKnown the unseen enemy blocks all the same. With it, the enemy blocks only once
    // side 1 sees the target hex.
    for (const Case& c : { Case { false, false, B }, Case { true, false, A }, Case { true, true, B } }) {
        rules.entities.get<components::SideComponent>(1)->visibility[static_cast<size_t>(target)] = c.seen;
        gamerules::MoverRecord mover = infantry();
        mover.onlyKnown = c.onlyKnown;
        EXPECT_EQ(step(land, mover, origin, target), c.expected) << c.onlyKnown << " " << c.seen;
    }
    // A friend of the same type may be joined but the move ends there.
    rules.entities.get<components::AllegianceComponent>(20)->side = 1;
    // Entity 20 keeps its type and place and changes only its side, which turns Blocked into
    // AllowedEndsMove.
    EXPECT_EQ(step(land, infantry(), origin, target), E);
}

TEST_F(MovementAbilityTest, AnAircraftPassesOverImpassableGroundWithoutStopping)
{
    // The plane has no interpenetration type and no side record, so these steps must be answerable
    // without either.
    gamerules::MoverRecord plane;
    plane.side = 1;
    EXPECT_EQ(step(air, plane, rules.hex(1, 1), rules.hex(2, 1)), P);
    EXPECT_EQ(step(air, plane, rules.hex(1, 2), rules.hex(2, 2)), A);
    EXPECT_EQ(step(air, plane, rules.hex(4, 1), rules.hex(3, 1)), B);
    // Water is no obstacle in the air; the land rules refuse impassable ground outright.
    EXPECT_EQ(step(air, plane, rules.hex(4, 4), rules.hex(5, 4)), A);
    EXPECT_EQ(step(land, infantry(), rules.hex(1, 1), rules.hex(2, 1)), B);
    // The same step onto the blocked hex (3, 1) was refused by evaluateMove above. The terrain
    // step alone allows it, so it cannot stand in for the full check in the air.
    EXPECT_EQ(
        air.evaluateTerrainStep(nullptr, rules.hex(4, 1), rules.hex(3, 1), rules.world(), false, nullptr), A);
}

TEST_F(MovementAbilityTest, ATransportShipKeepsAwayFromTheShore)
{
    components::ChildLinksComponent transport;
    transport.transporter = true;
    gamerules::MoverRecord ship;
    ship.side = 1;
    // Column 8 is the lake's edge, with land at column 7; column 10 has water on both sides.
    const int32_t shore = rules.hex(8, 3);
    const int32_t open = rules.hex(10, 3);
    EXPECT_EQ(step(sea, ship, rules.hex(9, 3), shore), A);
    EXPECT_EQ(step(sea, ship, rules.hex(9, 3), open), A);
    EXPECT_EQ(step(sea, ship, rules.hex(8, 3), rules.hex(7, 3)), B);
    // The mover holds a pointer to the local component, which therefore has to outlive the steps
    // below. From here on the shore hex is refused, while open water stays allowed.
    ship.childLinks = &transport;
    EXPECT_EQ(step(sea, ship, rules.hex(9, 3), shore), B);
    EXPECT_EQ(step(sea, ship, rules.hex(9, 3), open), A);
    // Here the links are passed as an argument instead of through a mover, and the verdicts must
    // match those of evaluateMove.
    EXPECT_EQ(sea.evaluateTerrainStep(nullptr, rules.hex(9, 3), shore, rules.world(), false, &transport), B);
    EXPECT_EQ(sea.evaluateTerrainStep(nullptr, rules.hex(9, 3), open, rules.world(), false, &transport), A);
    // A living ship in the way blocks; a wreck does not.
    rules.unit(60);
    rules.place(60, open);
    rules.add<components::ObstructionComponent>(60);
    // Kept as a reference so that the same ship can be sunk below by setting its hit points to 0.
    auto& hitPoints = rules.add<components::HitPointsComponent>(60);
    hitPoints.current = 2;
    EXPECT_EQ(step(sea, ship, rules.hex(9, 3), open), B);
    hitPoints.current = 0;
    EXPECT_EQ(step(sea, ship, rules.hex(9, 3), open), A);
}

TEST_F(MovementAbilityTest, KindsAreTheirOwnAndWaterWithoutABridgeStopsTheLandTerrainStep)
{
    EXPECT_EQ(land.getKind(), components::MovementAbilityType::Land);
    EXPECT_EQ(air.getKind(), components::MovementAbilityType::Air);
    EXPECT_EQ(sea.getKind(), components::MovementAbilityType::Sea);
    EXPECT_EQ(land.evaluateTerrainStep(
                  type("infantry"), rules.hex(4, 4), rules.hex(5, 4), rules.world(), false, nullptr),
        B);
    EXPECT_EQ(land.evaluateTerrainStep(
                  type("infantry"), rules.hex(3, 4), rules.hex(4, 4), rules.world(), false, nullptr),
        A);
    // A mover that covers its neighbours cannot stand next to the blocked hex.
    const staticmodel::Hex* nextToBlocked = rules.hexAt(rules.hex(4, 1));
    const int32_t beyond = rules.hex(5, 1);
    // The step goes from (5, 1) to (4, 1), whose neighbour (3, 1) is the blocked hex. This call
    // and the next differ only in the flag for covering neighbours, so it alone decides the
    // result.
    EXPECT_EQ(land.evaluateTerrainStep(
                  type("infantry"), beyond, nextToBlocked->getIndex(), rules.world(), true, nullptr),
        B);
    EXPECT_EQ(land.evaluateTerrainStep(
                  type("infantry"), beyond, nextToBlocked->getIndex(), rules.world(), false, nullptr),
        A);
}

} // namespace

namespace
{

// An obstruction marked "ro" does not stop a mover that follows a road: out of
// a hex along a road side, or arriving from off the map onto a hex with a road.
TEST(MovementAbilityRoadTest, AnObstructionMarkedForRoadsLetsOnlyAStepAlongTheRoadThrough)
{
    testsupport::MovementScenario scenario;
    using Scenario = testsupport::MovementScenario;
    constexpr int kRoad = static_cast<int>(staticmodel::HexSideTerrainType::Road);
    const int32_t target = Scenario::hex(3, 2);
    const int32_t alongRoad = Scenario::hex(2, 2);
    const staticmodel::Hex& onRoad = scenario.at(alongRoad);
    // These checks guard the test's own premise: if the map no longer had a road between (2, 2)
    // and (3, 2), the test would stop here instead of judging the wrong step.
    const int roadDirection = onRoad.getDirectionOf(&scenario.at(target));
    ASSERT_GE(roadDirection, 0);
    ASSERT_TRUE(onRoad.hasSideTerrainEitherSide(kRoad, roadDirection));
    gamerules::LandMovementAbility& land = scenario.graph().landMovement;
    const gamerules::MoverRecord mover = scenario.mover(1, "infantry");
    // An origin of -1 stands for arriving from off the map. There is no hex to face from, so the
    // facing is -1 as well.
    const auto step = [&](int32_t from) {
        MoveKind kind = MoveKind::Normal;
        const int facing = from >= 0 ? scenario.at(from).getFacingTowards(&scenario.at(target)) : -1;
        return land.evaluateMove(mover, from, target, scenario.world(), facing, kind);
    };
    // A neighbour whose step into the target crosses no road and is allowed on empty ground.
    int32_t offRoad = -1;
    // Takes the first neighbour that qualifies. Requiring its step to be open on empty ground
    // means that a later Blocked can only be put down to the enemy, not to the terrain.
    for (int direction = 0; direction < 6 && offRoad < 0; ++direction) {
        const int32_t from = scenario.neighbour(target, direction);
        if (from < 0 || from == alongRoad)
            continue;
        const staticmodel::Hex& origin = scenario.at(from);
        if (!origin.hasSideTerrainEitherSide(kRoad, origin.getDirectionOf(&scenario.at(target)))
            && step(from) != B)
            offRoad = from;
    }
    ASSERT_GE(offRoad, 0);
    // Together with the search above, this shows that all three steps are open before the enemy is
    // placed.
    ASSERT_NE(step(alongRoad), B);
    ASSERT_NE(step(-1), B);

    const uint32_t enemy = scenario.unit(20, 2, target, "infantry");
    // Called after each change to the enemy and before the next steps, so that they are not judged
    // on what moveInfo held earlier.
    scenario.graph().moveInfo.reset();
    EXPECT_EQ(step(alongRoad), B);
    EXPECT_EQ(step(offRoad), B);
    EXPECT_EQ(step(-1), B);

    // This field is the only thing that changes between the two groups of expectations. The road
    // step and the arrival from off the map open up, while the step that crosses no road stays
    // blocked.
    scenario.entities().get<components::ObstructionComponent>(enemy)->ro = true;
    scenario.graph().moveInfo.reset();
    // Compared with Blocked rather than with one exact permission, since the test is about being
    // let through, not about whether the move may end there.
    EXPECT_NE(step(alongRoad), B);
    EXPECT_EQ(step(offRoad), B);
    EXPECT_NE(step(-1), B);
}

} // namespace
