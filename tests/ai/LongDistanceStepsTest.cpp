// The long-distance steps: control points the side does not hold in the unit's
// region, the area the unit is sent to, a leader's way to a friendly unit, and
// an air transport's way to a drop zone near the enemy.
#include "ai/ApproachControlPoint.h"
#include "ai/ApproachDropZone.h"
#include "ai/JoinFriendlyUnit.h"
#include "ai/MoveToArea.h"
#include "ai/PlanStepFixture.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/VictoryPointsComponent.h"
#include "logic/EnemyDistanceCache.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{

using testai::PlanStepFixture;
using testai::ScriptedMovementAbility;
using ScoresLongDistanceSteps = std::vector<float>;

constexpr uint32_t kUnitLongDistanceSteps = 10;
// The score of a move that ends on a goal. Each step still to go takes one off, so four steps away
// scores 99996. Whole numbers of this size are exact in a float, which lets the tests compare with
// equality.
constexpr float kBase = 100000.0f;

// The fixture puts one player unit on (3, 5) with a scripted land ability. Tests add goals and
// candidate orders, run a step and read one score per candidate, in the order the candidates were
// added.
class LongDistanceStepsTest : public ::testing::Test, protected PlanStepFixture
{
protected:
    LongDistanceStepsTest()
    {
        soldier(kUnitLongDistanceSteps, kPlayer, hex(3, 5));
        mobile(kUnitLongDistanceSteps, land, 2.0f);
        add<components::ObstructionComponent>(kUnitLongDistanceSteps);
    }
    // A point without a side gets no AllegianceComponent at all, which is a different case from
    // belonging to the enemy.
    void controlPoint(uint32_t id, int32_t at, std::optional<uint32_t> side)
    {
        unit(id);
        place(id, at);
        add<components::ControlPointComponent>(id);
        add<components::VictoryPointsComponent>(id);
        if (side)
            add<components::AllegianceComponent>(id).side = *side;
    }
    // Scores by destination hex; other orders under -1.
    std::map<int32_t, float> byHex(const ScoresLongDistanceSteps& scores) const
    {
        std::map<int32_t, float> out;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const bool isMove = candidates[i]->order->type() == orders::OrderType::Move;
            out[isMove ? static_cast<int32_t>(
                    static_cast<const orders::MoveOrder&>(*candidates[i]->order).getHex())
                       : -1]
                = scores[i];
        }
        return out;
    }
    // After the listed moves come an unload and a move to the unit's own hex, in that order. Tests
    // that compare whole score vectors rely on these two being last.
    void moves(std::initializer_list<int32_t> hexes)
    {
        for (int32_t at : hexes)
            move(kUnitLongDistanceSteps, at);
        unload(kUnitLongDistanceSteps);
        move(kUnitLongDistanceSteps, hex(3, 5));
    }

    // Members are initialised in the order of declaration, so the count must stay above the two
    // abilities that are built from it.
    const int32_t hexCount = 16 * 12;
    ScriptedMovementAbility land { hexCount };
    ScriptedMovementAbility air { hexCount, gamerules::MovePermission::Allowed,
        components::MovementAbilityType::Air };
};

TEST_F(LongDistanceStepsTest, OnlyControlPointsOfOtherSidesInTheUnitsRegionAreGoals)
{
    // A wall down column 10 cuts the map in two.
    for (int32_t row = 0; row < 12; ++row)
        land.set(hex(10, row), gamerules::MovePermission::Blocked);
    // One point for each case: enemy and reachable, the side's own, of no side, and enemy but
    // behind the wall.
    controlPoint(60, hex(7, 5), kEnemy);
    controlPoint(61, hex(5, 8), kPlayer);
    controlPoint(62, hex(4, 2), std::nullopt);
    controlPoint(63, hex(13, 5), kEnemy);
    moves({ hex(7, 5), hex(6, 5), hex(5, 8), hex(4, 2), hex(13, 5), hex(12, 5) });
    // The regions are asked for after the wall is in place, because the cache keeps a partition
    // once it is built.
    const ai::HexRegionPartition& regions = graph.sharedAICache.getRegions(land, nullptr, nullptr);
    ai::ApproachControlPoint step(entities, graph.positionInfo, regions, graph.pathFinder);
    const auto scores = byHex(run(step, kUnitLongDistanceSteps));
    EXPECT_EQ(scores.at(hex(7, 5)), kBase);
    // The unit's own hex starts the way to (7, 5), so staying is scored by the steps left from
    // there: 100000 - 4 = 99996.
    EXPECT_EQ(scores.at(hex(3, 5)), kBase - 4.0f) << "four steps to go";
    EXPECT_EQ(scores.at(hex(5, 8)), 0.0f) << "the side's own point";
    EXPECT_EQ(scores.at(hex(4, 2)), 0.0f) << "a point of no side";
    EXPECT_EQ(scores.at(hex(13, 5)), 0.0f) << "beyond the wall";
    // This hex is next to the enemy point at (13, 5), but a point outside the unit's region gives
    // no score to the hexes around it either.
    EXPECT_EQ(scores.at(hex(12, 5)), 0.0f);
    EXPECT_EQ(scores.at(-1), 0.0f);
    EXPECT_EQ(step.name(), "approach control point");

    // The same step object is run again after each change below, so it has to read sides and
    // abilities anew on every run.
    component<components::AllegianceComponent>(60).side = kPlayer;
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "no goal left";
    // The enemy point is restored first, so that the zeros that follow come from the unit's
    // ability and not from a lack of goals.
    component<components::AllegianceComponent>(60).side = kEnemy;
    component<components::MobilityComponent>(kUnitLongDistanceSteps).setMovementAbility(&air, air.getKind());
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "aircraft take no points";
    component<components::MobilityComponent>(kUnitLongDistanceSteps)
        .setMovementAbility(nullptr, components::MovementAbilityType::Land);
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "nor does a unit that cannot move";
}

TEST_F(LongDistanceStepsTest, AUnitInsideItsAreaWantsToStayInside)
{
    add<components::AIComponent>(kUnitLongDistanceSteps).destinationArea = t2d::utils::internString("landing");
    place(kUnitLongDistanceSteps, hex(13, 9));
    move(kUnitLongDistanceSteps, hex(12, 9));
    move(kUnitLongDistanceSteps, hex(11, 9));
    unload(kUnitLongDistanceSteps);
    move(kUnitLongDistanceSteps, hex(13, 9));
    ai::MoveToArea step(entities, graph.positionInfo, graph.sharedAICache, graph.pathFinder, graph.entityInfo,
        graph.moveInfo, graph.mod);
    // Here -1 marks a wanted order and is not a low score. Orders that leave the unit inside the
    // area get it, including the unload and the move to its own hex, while (11, 9) lies outside
    // and gets 0.
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), (ScoresLongDistanceSteps { -1.0f, 0.0f, -1.0f, -1.0f }));
    EXPECT_EQ(step.name(), "move to area");
}

TEST_F(LongDistanceStepsTest, AUnitOutsideItsAreaRanksMovesByThePathLeftToIt)
{
    // The reference stays in use to change the destination between runs, so no second lookup of
    // the component is needed.
    auto& orders = add<components::AIComponent>(kUnitLongDistanceSteps);
    orders.destinationArea = t2d::utils::internString("landing");
    const staticmodel::Area* landing = world().getArea("landing");
    ASSERT_NE(landing, nullptr);
    // One move to every hex of the map replaces the earlier candidates, so that scores can be
    // looked up for any hex, on a path or off it.
    candidates.clear();
    for (int32_t at = 0; at < world().getHexCount(); ++at)
        move(kUnitLongDistanceSteps, at);
    ai::MoveToArea step(entities, graph.positionInfo, graph.sharedAICache, graph.pathFinder, graph.entityInfo,
        graph.moveInfo, graph.mod);
    const auto scores = byHex(run(step, kUnitLongDistanceSteps));
    for (int32_t at : landing->hexIndexes)
        EXPECT_EQ(scores.at(at), kBase) << "a path leads to every hex of the area";
    // The starting value is larger than any distance on a map of 16 by 12 hexes.
    int32_t nearest = 100;
    for (int32_t at : landing->hexIndexes)
        nearest = std::min(nearest, distance(hex(3, 5), at));
    // Paths to several hexes of the area start here, and the best score is kept, which is the one
    // of the shortest path. Nothing blocks the way, so its length equals the plain distance.
    EXPECT_EQ(scores.at(hex(3, 5)), kBase - static_cast<float>(nearest));
    EXPECT_EQ(scores.at(hex(0, 0)), 0.0f) << "on no path";

    orders.destinationArea = t2d::utils::internString("nowhere");
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "an area the world does not know";
    orders.destinationArea = {};
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "no area";
    // The valid area is set again, which leaves the missing ability as the one reason for the
    // zeros.
    orders.destinationArea = t2d::utils::internString("landing");
    component<components::MobilityComponent>(kUnitLongDistanceSteps)
        .setMovementAbility(nullptr, components::MovementAbilityType::Land);
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "a unit that cannot move";
}

TEST_F(LongDistanceStepsTest, NearTheAreaTheRulesOwnSearchFindsTheWayIn)
{
    add<components::AIComponent>(kUnitLongDistanceSteps).destinationArea = t2d::utils::internString("landing");
    const staticmodel::Area* landing = world().getArea("landing");
    place(kUnitLongDistanceSteps, hex(10, 9));
    candidates.clear();
    for (int32_t at : landing->hexIndexes)
        move(kUnitLongDistanceSteps, at);
    // The unit's own hex is added last so that back() finds its score below.
    move(kUnitLongDistanceSteps, hex(10, 9));
    ai::MoveToArea step(entities, graph.positionInfo, graph.sharedAICache, graph.pathFinder, graph.entityInfo,
        graph.moveInfo, graph.mod);
    // The rules' search is refused every step here: a long path to each hex of the area.
    const ScoresLongDistanceSteps planned = run(step, kUnitLongDistanceSteps);
    // The nine full scores are the hexes of the area, each the end of its own path; the own hex is
    // only on the way and scores less.
    EXPECT_EQ(std::count(planned.begin(), planned.end(), kBase), 9);

    // Once the rules let the unit move, their one path into the area is the whole plan.
    for (int32_t at = 0; at < hexCount; ++at)
        land.arrivals[at] = gamerules::MovePermission::Allowed;
    // Step, unit and candidates are unchanged from the first run; the arrivals the land ability
    // now allows are the one difference.
    const ScoresLongDistanceSteps seeded = run(step, kUnitLongDistanceSteps);
    EXPECT_EQ(std::count(seeded.begin(), seeded.end(), kBase), 1);
    // The own hex is where the single path begins, so it has a score, but one below that of the
    // path's end.
    EXPECT_GT(seeded.back(), 0.0f);
    EXPECT_LT(seeded.back(), kBase);
}

TEST_F(LongDistanceStepsTest, ALeaderNextToAJoinableUnitWantsTheJoiningMove)
{
    // This is the joining move, the one candidate given the extra arguments.
    move(kUnitLongDistanceSteps, hex(4, 5), false, 1);
    move(kUnitLongDistanceSteps, hex(4, 4));
    unload(kUnitLongDistanceSteps);
    move(kUnitLongDistanceSteps, hex(3, 5));
    ai::JoinFriendlyUnit step(entities, graph.entityInfo, graph.pathFinder);
    // The joining move is marked as wanted with -1. The other moves, staying included, share the
    // full base score, and the unload gets 0.
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), (ScoresLongDistanceSteps { -1.0f, kBase, 0.0f, kBase }));
    EXPECT_EQ(step.name(), "join friendly unit");

    // With a parent the preference turns round: staying is now the wanted order, and the move that
    // was the joining one is scored like any other.
    add<components::ParentLinkComponent>(kUnitLongDistanceSteps).parent = 41;
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), (ScoresLongDistanceSteps { kBase, kBase, 0.0f, -1.0f })) << "already joined: it stays";
}

TEST_F(LongDistanceStepsTest, ALeaderHeadsForTheThreeNearestFriendlyUnitsById)
{
    // The ids are added out of order on purpose of the tie: 42 and 43 are 4 away, 41 and 46 are 5
    // away, and the last of the three places goes to 41 as the lower id.
    soldier(41, kPlayer, hex(8, 5)); // 5 away
    soldier(43, kPlayer, hex(7, 5)); // 4
    soldier(42, kPlayer, hex(3, 9)); // 4
    soldier(46, kPlayer, hex(3, 0)); // 5, but a higher id than 41
    // The enemy stands closer than any friend, so picking by distance without looking at the side
    // would choose it.
    soldier(47, kEnemy, hex(2, 5));
    ASSERT_EQ(distance(hex(3, 5), hex(3, 0)), 5);
    moves({ hex(8, 5), hex(7, 5), hex(3, 9), hex(3, 0), hex(2, 5) });
    ai::JoinFriendlyUnit step(entities, graph.entityInfo, graph.pathFinder);
    const auto scores = byHex(run(step, kUnitLongDistanceSteps));
    EXPECT_EQ(scores.at(hex(8, 5)), kBase);
    EXPECT_EQ(scores.at(hex(7, 5)), kBase);
    EXPECT_EQ(scores.at(hex(3, 9)), kBase);
    EXPECT_EQ(scores.at(hex(3, 0)), 0.0f) << "the fourth";
    EXPECT_EQ(scores.at(hex(2, 5)), 0.0f) << "an enemy";
    // Two goals are 4 steps away and one is 5; the better result of 99996 is kept.
    EXPECT_EQ(scores.at(hex(3, 5)), kBase - 4.0f);
    EXPECT_EQ(scores.at(-1), 0.0f);

    // The enemy soldier is left in place, so the zeros also show that it does not stand in when no
    // friend remains.
    for (uint32_t id : { 41u, 42u, 43u, 46u })
        entities.destroyEntity(id, state::RemovalReason::Destroyed);
    EXPECT_EQ(run(step, kUnitLongDistanceSteps), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "nobody to join";
}

// The base constructor has already made the unit a land mover, and this one turns it into an air
// transport with one land soldier aboard and an enemy at (15, 5).
class ApproachDropZoneTest : public LongDistanceStepsTest
{
protected:
    static constexpr uint32_t kCargo = 30;
    ApproachDropZoneTest()
    {
        component<components::MobilityComponent>(kUnitLongDistanceSteps)
            .setMovementAbility(&air, air.getKind());
        component<components::MobilityComponent>(kUnitLongDistanceSteps).allowance = 8.0f;
        soldier(kCargo, kPlayer, hex(3, 5));
        mobile(kCargo, land, 1.0f);
        auto& links = add<components::ChildLinksComponent>(kUnitLongDistanceSteps);
        links.links.push_back({});
        links.links[0].entity = kCargo;
        // A link that is not permanent is what makes the child cargo; the last test turns this
        // flag over.
        links.links[0].permanent = false;
        soldier(20, kEnemy, hex(15, 5));
        // These entries belong to the land ability, so they say where the cargo may stand, not
        // where the transport may fly. Ending the move on arrival is acceptable, passing through
        // is not.
        land.arrivals[hex(10, 5)] = gamerules::MovePermission::Allowed;
        land.arrivals[hex(10, 6)] = gamerules::MovePermission::AllowedEndsMove;
        land.arrivals[hex(10, 4)] = gamerules::MovePermission::PassThroughOnly;
        moves({ hex(3, 6), hex(10, 5), hex(10, 6), hex(10, 4), hex(5, 2) });
    }
    ScoresLongDistanceSteps score()
    {
        // The distances are built anew for each call, so a test can remove an enemy and score
        // again without stale values.
        ai::EnemyDistanceCache distances(entities, world(), kPlayer, true);
        ai::ApproachDropZone step(entities, graph.entityInfo, &distances);
        return run(step, kUnitLongDistanceSteps);
    }
};

TEST_F(ApproachDropZoneTest, FarMovesRankByNearnessAndNearOnesWantWhereTheCargoMayStand)
{
    // The expected scores depend on these distances: 12 is beyond the limit of 8 that the
    // allowance gives, and 5 is within it.
    ASSERT_EQ(distance(hex(3, 6), hex(15, 5)), 12);
    ASSERT_EQ(distance(hex(10, 5), hex(15, 5)), 5);
    ASSERT_EQ(distance(hex(10, 4), hex(15, 5)), 5);
    ASSERT_LE(distance(hex(10, 6), hex(15, 5)), 8);
    // The cargo may stand on (5, 2) as well, yet the hex is beyond 8, so it must still be ranked
    // by distance and not be marked as wanted.
    land.arrivals[hex(5, 2)] = gamerules::MovePermission::Allowed;
    const int32_t far = distance(hex(5, 2), hex(15, 5));
    ASSERT_GT(far, 8);
    // Far moves score 10000 less their distance to the enemy, so (3, 6) and the own hex, both 12
    // away, get 9988. Near hexes get -1 where the cargo may stand and 0 at (10, 4), where it may
    // only pass.
    EXPECT_EQ(
        score(), (ScoresLongDistanceSteps { 9988.0f, -1.0f, -1.0f, 0.0f, 10000.0f - static_cast<float>(far), 0.0f, 9988.0f }));
    ai::EnemyDistanceCache distances(entities, world(), kPlayer, true);
    EXPECT_EQ(ai::ApproachDropZone(entities, graph.entityInfo, &distances).name(), "approach drop zone");
}

TEST_F(ApproachDropZoneTest, WithNoEnemyLeftNothingIsScored)
{
    entities.destroyEntity(20, state::RemovalReason::Destroyed);
    EXPECT_EQ(score(), ScoresLongDistanceSteps(candidates.size(), 0.0f));
}

TEST_F(ApproachDropZoneTest, OnlyAnAirTransportWithGroundCargoLooksForADropZone)
{
    // The untouched setup must score something first, or the zeros below would prove nothing.
    ASSERT_NE(score(), ScoresLongDistanceSteps(candidates.size(), 0.0f));
    component<components::MobilityComponent>(kCargo).setMovementAbility(&air, air.getKind());
    EXPECT_EQ(score(), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "air cargo";
    component<components::MobilityComponent>(kCargo).setMovementAbility(
        nullptr, components::MovementAbilityType::Land);
    EXPECT_EQ(score(), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "cargo that cannot move";
    // Cargo and transport are each put back before the next change, so every case differs from the
    // working setup in a single point.
    component<components::MobilityComponent>(kCargo).setMovementAbility(&land, land.getKind());
    component<components::MobilityComponent>(kUnitLongDistanceSteps)
        .setMovementAbility(&land, land.getKind());
    EXPECT_EQ(score(), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "a ground transport";
    component<components::MobilityComponent>(kUnitLongDistanceSteps).setMovementAbility(&air, air.getKind());
    component<components::ChildLinksComponent>(kUnitLongDistanceSteps).links[0].permanent = true;
    EXPECT_EQ(score(), ScoresLongDistanceSteps(candidates.size(), 0.0f)) << "an attached child is no cargo";
}

} // namespace
