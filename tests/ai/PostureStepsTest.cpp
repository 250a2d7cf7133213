// The posture and restriction steps: minefields, the avoided area, control
// points, holding and entering cover, observing from the air, staying put,
// unloading and getting out of a transport; and the two questions the computer
// player asks about where a unit stands.
#include "ai/AvoidArea.h"
#include "ai/AvoidEnteringMinefields.h"
#include "ai/EnterDefensivePosition.h"
#include "ai/HoldDefensivePosition.h"
#include "ai/ObserveEnemies.h"
#include "ai/OccupyControlPoint.h"
#include "ai/PlanStepFixture.h"
#include "ai/PositionChecks.h"
#include "ai/StayInSamePlace.h"
#include "ai/StayInTransport.h"
#include "ai/Unload.h"
#include "components/AIComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ControlPointComponent.h"
#include "components/CoverComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "logic/EnemyDistanceCache.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>

namespace
{

using staticmodel::TerrainCover;
using testai::PlanStepFixture;
using testai::ScriptedMovementAbility;
using ScoresPostureSteps = std::vector<float>;

// Checks the scores that single planning steps give to a list of candidate actions. A test puts
// units and items on the hexes of a small world, queues candidates with move, ranged and unload,
// runs one step over them and compares the scores, which come back in queueing order. In these
// lists -1 marks a candidate the step wants and 0 one it does not ask for. Many tests then change
// one fact, such as the unit's hex, a component or its movement ability, and score the same
// candidates again, so the order of the queueing calls and of the changes is part of what is
// expected.
constexpr uint32_t kUnitPostureSteps = 10;

// Adds items, covers, control points and close weapons to the shared fixture, plus one movement
// ability of each kind the steps tell apart. The components get plain pointers to these abilities
// and weapon specs, so both are kept as members that last for the whole test.
class PostureStepsTest : public ::testing::Test, protected PlanStepFixture
{
protected:
    // An item on the hex: a cover, a mine, a control point.
    uint32_t item(uint32_t id, int32_t hexIndex)
    {
        unit(id);
        place(id, hexIndex);
        return id;
    }
    // Soft and hard cover are set apart because the steps read one or the other, depending on
    // whether the unit is armoured. Two covers may lie on one hex, as each is an item with its own
    // id.
    void cover(uint32_t id, int32_t hexIndex, TerrainCover soft, TerrainCover hard)
    {
        item(id, hexIndex);
        auto& record = add<components::CoverComponent>(id);
        record.s = soft;
        record.h = hard;
    }
    // Without victory points the hex still gets a control point, which lets a test show that the
    // point alone is not enough to attract a unit.
    void controlPoint(uint32_t id, int32_t hexIndex, bool victoryPoints)
    {
        item(id, hexIndex);
        add<components::ControlPointComponent>(id);
        if (victoryPoints)
            add<components::VictoryPointsComponent>(id).value = 10;
    }
    // Builds the spec from JSON and keeps it in close_. The pointer handed back stays good while
    // further weapons are added, since the vector may move its unique_ptrs but not the specs they
    // own.
    const staticmodel::CloseWeaponSpec* closeWeapon(const char* name, const char* json)
    {
        rapidjson::Document document;
        document.Parse(json);
        close_.push_back(std::make_unique<staticmodel::CloseWeaponSpec>(document, name, "", name));
        return close_.back().get();
    }
    // Returns the cache by value. A step takes its address, so the caller has to keep it in a
    // local that outlives the run, and builds a new one after moving an enemy so that no distance
    // from the former hex can enter the scores.
    ai::EnemyDistanceCache distances() { return ai::EnemyDistanceCache(entities, world(), kPlayer, true); }

    // Has to stay above the three abilities: members are initialised in the order of declaration,
    // and each ability sizes its permission table from this count. A hex index of 192 or more
    // would be answered as blocked.
    const int32_t hexCount = 16 * 12;
    ScriptedMovementAbility land { hexCount };
    ScriptedMovementAbility air { hexCount, gamerules::MovePermission::Allowed,
        components::MovementAbilityType::Air };
    ScriptedMovementAbility sea { hexCount, gamerules::MovePermission::Allowed,
        components::MovementAbilityType::Sea };
    std::vector<std::unique_ptr<staticmodel::CloseWeaponSpec>> close_;
};

// The five candidates differ in what lies on the target hex: a mine with no side set here, an
// enemy mine, an enemy soldier with an ordinary close weapon, then a shot and staying put. Only
// the first two score 0.
TEST_F(PostureStepsTest, MovesIntoMinefieldsOfAnySideAreLeftOut)
{
    soldier(kUnitPostureSteps, kPlayer, hex(5, 5));
    const auto* mines = closeWeapon("minefield", R"({"closecombat": true, "minefield": 1, "strength": 3})");
    const auto* bayonets = closeWeapon("bayonet", R"({"closecombat": true, "strength": 2})");
    ASSERT_TRUE(mines->isMinefield());
    item(50, hex(6, 5));
    add<components::CloseWeaponComponent>(50).weaponSpec = mines;
    item(51, hex(5, 4));
    add<components::AllegianceComponent>(51).side = kEnemy;
    add<components::CloseWeaponComponent>(51).weaponSpec = mines;
    // The counterexample: an enemy with a close weapon that is no minefield. The move onto its hex
    // keeps its -1, so it is the minefield property that counts and not the component or the side.
    soldier(52, kEnemy, hex(4, 5));
    add<components::CloseWeaponComponent>(52).weaponSpec = bayonets;
    item(53, hex(5, 5)); // a minefield under the unit does not keep it from staying
    add<components::CloseWeaponComponent>(53).weaponSpec = mines;

    move(kUnitPostureSteps, hex(6, 5));
    move(kUnitPostureSteps, hex(5, 4));
    move(kUnitPostureSteps, hex(4, 5));
    ranged(kUnitPostureSteps, 52, 0.3f);
    move(kUnitPostureSteps, hex(5, 5));
    ai::AvoidEnteringMinefields step(entities, graph.positionInfo);
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { 0.0f, 0.0f, -1.0f, -1.0f, -1.0f }));
    EXPECT_EQ(step.name(), "avoid entering minefields");
    // The candidates stay queued, so the result still has five entries. Without a position the
    // step wants nothing, not even the shot and the move it accepted before.
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::Position);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(5, 0.0f)) << "off the map";
}

// Here -1 goes to whatever keeps the unit out of the area, including unloading and staying, and 0
// to the one move that enters it.
TEST_F(PostureStepsTest, AvoidAreaWantsEverythingButMovesIntoTheAreaUnlessTheUnitIsInside)
{
    soldier(kUnitPostureSteps, kPlayer, hex(5, 2));
    mobile(kUnitPostureSteps, land, 3.0f);
    add<components::ObstructionComponent>(kUnitPostureSteps);
    auto& orders = add<components::AIComponent>(kUnitPostureSteps);
    orders.avoidArea = t2d::utils::internString("marsh");
    // Guards the test's own premise: if hex (7, 2) were not part of the area, the 0 expected for
    // the first candidate would say nothing.
    ASSERT_TRUE(world().getArea("marsh")->hexIndexes.count(hex(7, 2)));

    move(kUnitPostureSteps, hex(7, 2));
    move(kUnitPostureSteps, hex(4, 2));
    unload(kUnitPostureSteps);
    move(kUnitPostureSteps, hex(5, 2));
    ai::AvoidArea step(entities, graph.positionInfo, graph.sharedAICache, graph.pathFinder);
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { 0.0f, -1.0f, -1.0f, -1.0f }));
    EXPECT_EQ(step.name(), "avoid area");

    // Only the unit moves, the candidates stay as they were. The move to (4, 2), which scored -1
    // from outside, now scores 0, so the step restricts nothing once the unit stands in the area.
    place(kUnitPostureSteps, hex(7, 1));
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f)) << "inside, free to leave any way";
    // Back outside first, so that the zeros that follow come from the area's name and not from
    // standing inside it.
    place(kUnitPostureSteps, hex(5, 2));
    orders.avoidArea = t2d::utils::internString("nowhere");
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f)) << "an area the world does not know";
    orders.avoidArea = {};
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f));
}

// Of two neighbouring points only the one with victory points draws the unit. Staying scores 0
// because its own hex has no point. The question isOnControlPoint follows the same rule and is
// asked on both points.
TEST_F(PostureStepsTest, OccupyControlPointWantsMovesOntoPointsWorthVictoryPoints)
{
    soldier(kUnitPostureSteps, kPlayer, hex(5, 5));
    mobile(kUnitPostureSteps, land, 3.0f);
    controlPoint(60, hex(6, 5), true);
    controlPoint(61, hex(4, 5), false);
    move(kUnitPostureSteps, hex(6, 5));
    move(kUnitPostureSteps, hex(4, 5));
    unload(kUnitPostureSteps);
    move(kUnitPostureSteps, hex(5, 5));
    ai::OccupyControlPoint step(entities, graph.positionInfo);
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(step.name(), "occupy control point");
    EXPECT_FALSE(ai::isOnControlPoint(kUnitPostureSteps, graph.positionInfo));
    place(kUnitPostureSteps, hex(6, 5));
    EXPECT_TRUE(ai::isOnControlPoint(kUnitPostureSteps, graph.positionInfo));
    place(kUnitPostureSteps, hex(4, 5));
    EXPECT_FALSE(ai::isOnControlPoint(kUnitPostureSteps, graph.positionInfo)) << "no victory points";

    // The move to (6, 5) is still queued and still leads to a point worth victory points, so its
    // change from -1 to 0 is due to the kind of movement alone.
    component<components::MobilityComponent>(kUnitPostureSteps).setMovementAbility(&air, air.getKind());
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f)) << "aircraft hold no points";
    component<components::MobilityComponent>(kUnitPostureSteps)
        .setMovementAbility(nullptr, components::MovementAbilityType::Land);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f)) << "nor does a unit that cannot move";
}

// One unit of the side holds each point: the lowest id of those standing on it
// with hit points and not carried. The others are free to fight.
TEST_F(PostureStepsTest, OccupyControlPointLeavesAPointToTheUnitThatHoldsIt)
{
    const int32_t pointHex = hex(6, 5);
    const int32_t otherPointHex = hex(4, 5);
    controlPoint(60, pointHex, true);
    controlPoint(61, otherPointHex, true);
    // Puts a mobile unit of the player on a hex. The ids rise from 10 in the order of the calls,
    // which matters here because the lowest id on a point is the one that holds it.
    const auto holds = [&](uint32_t id, int32_t at) {
        soldier(id, kPlayer, at);
        mobile(id, land, 3.0f);
        add<components::BehaviourTreeComponent>(id);
    };
    holds(kUnitPostureSteps, pointHex);
    holds(kUnitPostureSteps + 1, pointHex);
    ai::OccupyControlPoint step(entities, graph.positionInfo);
    // Queues the same three targets afresh for the unit asked about: the other point, an open hex
    // and the first point. A candidate belongs to one unit, so the list of the unit scored before
    // has to be cleared.
    const auto scores = [&](uint32_t id) {
        candidates.clear();
        move(id, otherPointHex);
        move(id, hex(5, 5));
        move(id, pointHex);
        return run(step, id);
    };
    // Unit 10 has the lowest id on the first point and holds it. Staying there scores -1, and the
    // other point scores 0 although nobody holds it yet.
    EXPECT_EQ(scores(kUnitPostureSteps), (ScoresPostureSteps { 0.0f, 0.0f, -1.0f }))
        << "the holder stays rather than leave for the other point";
    // Unit 11 stands on the same hex but holds nothing, as 10 is lower. Staying therefore scores 0
    // and the free point -1.
    EXPECT_EQ(scores(kUnitPostureSteps + 1), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f }))
        << "the second unit goes for a point nobody holds";

    holds(kUnitPostureSteps + 2, otherPointHex);
    EXPECT_EQ(scores(kUnitPostureSteps + 1), ScoresPostureSteps(3, 0.0f)) << "both points are held";

    // A carried unit holds nothing, nor does one without hit points.
    add<components::ParentLinkComponent>(kUnitPostureSteps + 2).parent = 99;
    EXPECT_EQ(scores(kUnitPostureSteps + 1), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f }));
    // Unit 10 is still on the hex with the lowest id, but without hit points it is passed over.
    // The holder becomes 11, whose scores turn round: the other point falls to 0 and staying rises
    // to -1.
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::HitPoints);
    EXPECT_EQ(scores(kUnitPostureSteps + 1), (ScoresPostureSteps { 0.0f, 0.0f, -1.0f }))
        << "the second unit now holds the point it stands on";
    // Unit 12 is carried and so does not hold the point on its own hex. That point counts as free
    // and scores -1 even for a move to where the unit already is, while the first point is held by
    // 11.
    EXPECT_EQ(scores(kUnitPostureSteps + 2), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f }))
        << "the carried unit wants the point under it, which nobody holds";
}

// The unit's own hex has the value 2 and serves as the bar: a move scores -1 only when its target
// gives at least as much of the kind of cover that counts for this unit.
TEST_F(PostureStepsTest, AUnitBehindAPalisadeHoldsOnlyToHexesAsGood)
{
    soldier(kUnitPostureSteps, kPlayer, hex(2, 2));
    // The two target hexes are opposites: (3, 2) has little soft but full hard cover, (2, 3) full
    // soft and no hard cover. Turning the unit into an armoured one must therefore swap their
    // scores.
    cover(70, hex(3, 2), TerrainCover::Partial, TerrainCover::Full);
    cover(71, hex(2, 3), TerrainCover::Full, TerrainCover::None);
    // A weaker second cover on the same hex. The hex still scores -1 for a soft target, so the
    // poorer item does not spoil the better one.
    cover(72, hex(2, 3), TerrainCover::Partial, TerrainCover::None);
    move(kUnitPostureSteps, hex(3, 2));
    move(kUnitPostureSteps, hex(2, 3));
    move(kUnitPostureSteps, hex(4, 4));
    unload(kUnitPostureSteps);
    move(kUnitPostureSteps, hex(2, 2));
    ai::HoldDefensivePosition step(graph.positionInfo, entities);
    EXPECT_EQ(ai::defensiveValueOf(kUnitPostureSteps, hex(2, 2), graph.positionInfo, entities, world()), 2);
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { 0.0f, -1.0f, 0.0f, 0.0f, -1.0f })) << "soft cover 1 is not enough";
    EXPECT_EQ(step.name(), "hold defensive position");
    EXPECT_TRUE(ai::isInDefensivePosition(kUnitPostureSteps, graph.positionInfo, entities, world()));

    component<components::TankDefenceComponent>(kUnitPostureSteps).armoured = true;
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f, 0.0f, -1.0f })) << "armour counts hard cover";

    // In the open there is no position to give up, so even the move back to (2, 2), which scored
    // -1 as staying, is not asked for.
    place(kUnitPostureSteps, hex(4, 4));
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(5, 0.0f)) << "nothing to hold in the open";
    EXPECT_FALSE(ai::isInDefensivePosition(kUnitPostureSteps, graph.positionInfo, entities, world()));
}

// The hex and the single candidate, staying at (2, 2), never change. Only the defence component
// does: with none the score is 0, with the formation defence alone it is -1 again. The step and
// isInDefensivePosition have to agree at each stage.
TEST_F(PostureStepsTest, OnlyUnitsWithTankOrFormationDefencesHoldPositions)
{
    soldier(kUnitPostureSteps, kPlayer, hex(2, 2));
    move(kUnitPostureSteps, hex(2, 2));
    ai::HoldDefensivePosition step(graph.positionInfo, entities);
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::TankDefence);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps { 0.0f });
    EXPECT_FALSE(ai::isInDefensivePosition(kUnitPostureSteps, graph.positionInfo, entities, world()));
    add<components::NapoleonicDefenceComponent>(kUnitPostureSteps);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps { -1.0f });
    EXPECT_TRUE(ai::isInDefensivePosition(kUnitPostureSteps, graph.positionInfo, entities, world()));
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::Position);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps { 0.0f });
    EXPECT_FALSE(ai::isInDefensivePosition(kUnitPostureSteps, graph.positionInfo, entities, world()));
}

// Six targets separate the two kinds of cover. An unarmoured unit wants (5, 2) and (6, 2), an
// armoured one (6, 2) and (4, 3). Unloading and staying score 0 for both.
TEST_F(PostureStepsTest, EnteringCoverCountsHardCoverForArmourAndSoftCoverForOthers)
{
    soldier(kUnitPostureSteps, kPlayer, hex(5, 3));
    cover(73, hex(4, 3), TerrainCover::None, TerrainCover::Partial);
    // An item that gives no cover at all, placed on the dense woods. The hex scores -1 for both
    // kinds of unit, so such an item does not cancel what the terrain offers.
    cover(74, hex(6, 2), TerrainCover::None, TerrainCover::None);
    move(kUnitPostureSteps, hex(5, 2)); // fields: soft cover only
    move(kUnitPostureSteps, hex(6, 2)); // dense woods: both
    move(kUnitPostureSteps, hex(4, 3)); // an item with hard cover only
    move(kUnitPostureSteps, hex(4, 4)); // open
    unload(kUnitPostureSteps);
    move(kUnitPostureSteps, hex(5, 3));
    ai::EnterDefensivePosition step(entities, graph.positionInfo);
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { -1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(step.name(), "enter defensive position");
    component<components::TankDefenceComponent>(kUnitPostureSteps).armoured = true;
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { 0.0f, -1.0f, -1.0f, 0.0f, 0.0f, 0.0f }));
    // The unit now stands in the woods, and the last candidate is replaced by the move to that
    // very hex. The move scored -1 from outside and scores 0 now, since the unit is already there.
    place(kUnitPostureSteps, hex(6, 2));
    candidates.back() = candidates[1];
    EXPECT_EQ(run(step, kUnitPostureSteps).back(), 0.0f) << "staying is no entering";
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::TankDefence);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(6, 0.0f));
}

// With a vision range of 3 and the enemy at (8, 5), a move to 2 hexes away scores -1 and one to 5
// hexes away 0. Staying, at exactly 3, depends on whether the aircraft is in the air.
TEST_F(PostureStepsTest, AnAircraftWantsTheMovesThatBringAnEnemyIntoSight)
{
    soldier(kUnitPostureSteps, kPlayer, hex(5, 5));
    mobile(kUnitPostureSteps, air, 8.0f);
    add<components::VisionComponent>(kUnitPostureSteps).range = 3;
    soldier(20, kEnemy, hex(8, 5));
    move(kUnitPostureSteps, hex(6, 5)); // 2 from the enemy
    move(kUnitPostureSteps, hex(3, 5)); // 5
    ranged(kUnitPostureSteps, 20, 0.5f);
    move(kUnitPostureSteps, hex(5, 5)); // 3, the unit's own hex
    auto cache = distances();
    ai::ObserveEnemies step(entities, graph.positionInfo, &cache);
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f, 0.0f })) << "landed, staying sees nothing new";
    EXPECT_EQ(step.name(), "observe enemies");
    // The same hex, now with a height, which is what makes the unit airborne. Staying turns from 0
    // to -1, which also shows that an enemy at exactly the vision range counts as seen.
    place(kUnitPostureSteps, hex(5, 5), 30.0f);
    ASSERT_TRUE(graph.positionInfo.isAirborne(kUnitPostureSteps));
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f, -1.0f })) << "in the air it may stay to watch";

    component<components::MobilityComponent>(kUnitPostureSteps).setMovementAbility(&land, land.getKind());
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f)) << "a ground unit observes nothing";
    component<components::MobilityComponent>(kUnitPostureSteps).setMovementAbility(&air, air.getKind());
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::Vision);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f));
    // Vision is given back before the position is taken away, so that the last zeros have one
    // cause only.
    add<components::VisionComponent>(kUnitPostureSteps).range = 3;
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::Position);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f)) << "off the map";
}

// Staying scores -1 and a move 100000 less its distance: 4 hexes give 99996 and 1 hex gives 99999.
// Unloading is neither and scores 0.
TEST_F(PostureStepsTest, StayingIsWantedAndShorterMovesRankHigher)
{
    soldier(kUnitPostureSteps, kPlayer, hex(5, 5));
    move(kUnitPostureSteps, hex(9, 5));
    move(kUnitPostureSteps, hex(6, 5));
    unload(kUnitPostureSteps);
    move(kUnitPostureSteps, hex(5, 5));
    ai::StayInSamePlace step(entities);
    EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { 100000.0f - 4.0f, 100000.0f - 1.0f, 0.0f, -1.0f }));
    EXPECT_EQ(step.name(), "stay in same place");
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::Position);
    EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(4, 0.0f));
}

// The limit includes its end: with an allowance of 8 an enemy at 10 hexes gives 0 and one at
// exactly 8 gives -1. Only the unload candidate is ever wanted, the moves around it stay at 0.
TEST_F(PostureStepsTest, AnAirTransportUnloadsOnlyWithinItsAllowanceOfTheEnemy)
{
    soldier(kUnitPostureSteps, kPlayer, hex(1, 5));
    mobile(kUnitPostureSteps, air, 8.0f);
    soldier(20, kEnemy, hex(11, 5));
    ASSERT_EQ(distance(hex(1, 5), hex(11, 5)), 10);
    move(kUnitPostureSteps, hex(2, 5));
    unload(kUnitPostureSteps);
    move(kUnitPostureSteps, hex(1, 5));
    {
        auto cache = distances();
        ai::Unload step(entities, &cache, graph.positionInfo);
        EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(3, 0.0f)) << "10 hexes away with allowance 8";
        EXPECT_EQ(step.name(), "unload");
    }
    place(20, hex(9, 5));
    {
        // A new cache and step after the enemy has moved from 10 to 8 hexes away, so the result
        // rests on the new distance.
        auto cache = distances();
        ai::Unload step(entities, &cache, graph.positionInfo);
        EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { 0.0f, -1.0f, 0.0f })) << "8 hexes away";
    }
    // 13 hexes is far beyond the allowance of 8 and would rule out an air transport, so the -1
    // below comes from the change to land movement.
    place(20, hex(14, 5));
    component<components::MobilityComponent>(kUnitPostureSteps).setMovementAbility(&land, land.getKind());
    {
        auto cache = distances();
        ai::Unload step(entities, &cache, graph.positionInfo);
        EXPECT_EQ(run(step, kUnitPostureSteps), (ScoresPostureSteps { 0.0f, -1.0f, 0.0f })) << "a ground transport unloads anywhere";
        entities.removeComponent(kUnitPostureSteps, components::ComponentType::Position);
        EXPECT_EQ(run(step, kUnitPostureSteps), ScoresPostureSteps(3, 0.0f)) << "but not off the map";
    }
}

// A passenger with a carbine inside a closed van, and a second van close by. The constructor
// queues four candidates: getting out onto a free hex, moving onto the other van's hex, shooting,
// and staying. The tests differ only in the enemy's place, the carrier and the passenger's state.
class StayInTransportTest : public PostureStepsTest
{
protected:
    static constexpr uint32_t kCarrier = 31;
    StayInTransportTest()
    {
        soldier(kCarrier, kPlayer, hex(3, 5));
        mobile(kCarrier, land, 6.0f);
        add<components::ChildLinksComponent>(kCarrier).transporterSpec = transporter("closed-van");
        soldier(kUnitPostureSteps, kPlayer, hex(3, 5));
        // The passenger's allowance is 1 and the carrier's 6. The difference matters: were the 6
        // counted in the reach, the enemy at 8 hexes would already bring the passenger out.
        mobile(kUnitPostureSteps, land, 1.0f);
        add<components::ParentLinkComponent>(kUnitPostureSteps).parent = kCarrier;
        add<components::RangedWeaponComponent>(kUnitPostureSteps).links.push_back({});
        component<components::RangedWeaponComponent>(kUnitPostureSteps).links[0].weaponSpec = weapon("carbine");
        soldier(40, kPlayer, hex(4, 6)); // another transporter nearby
        add<components::ChildLinksComponent>(40).transporterSpec = transporter("closed-van");
        move(kUnitPostureSteps, hex(4, 5));
        move(kUnitPostureSteps, hex(4, 6));
        // Unit 20 is only an id at this point. Each test creates it as an enemy before it asks for
        // scores.
        ranged(kUnitPostureSteps, 20, 0.3f);
        move(kUnitPostureSteps, hex(3, 5));
    }
    // Builds the cache and the step anew on each call, so a test may move the enemy or alter the
    // carrier between two calls and just ask again.
    ScoresPostureSteps score()
    {
        auto cache = distances();
        ai::StayInTransport step(entities, graph.positionInfo, graph.combatInfo, &cache);
        return run(step, kUnitPostureSteps);
    }
};

// Two answers are possible. With an enemy in reach only the move to the free hex scores -1. With
// none in reach, shooting and staying do. The move to the other van scores 0 in both.
TEST_F(StayInTransportTest, TheUnitGetsOutOnceAnEnemyIsWithinWhatItCouldReach)
{
    // Reach: allowance 1 + (1 + the carbine's 5) = 7.
    soldier(20, kEnemy, hex(10, 5));
    ASSERT_EQ(distance(hex(3, 5), hex(10, 5)), 7);
    EXPECT_EQ(score(), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f, 0.0f })) << "leaving, not into another transport";
    place(20, hex(11, 5));
    EXPECT_EQ(score(), (ScoresPostureSteps { 0.0f, 0.0f, -1.0f, -1.0f })) << "out of reach: it stays";

    // The carrier's own gun reaches further: allowance 1 + the gun's 7.
    add<components::RangedWeaponComponent>(kCarrier).links.push_back({});
    component<components::RangedWeaponComponent>(kCarrier).links[0].weaponSpec = weapon("field-gun");
    ASSERT_EQ(weapon("field-gun")->getMaxRange(), 7);
    // The enemy is still at 8 hexes, where the passenger stayed a moment ago. The gun raises the
    // reach from 7 to 8 and turns the answer round. At 9 hexes the passenger stays again.
    EXPECT_EQ(score(), (ScoresPostureSteps { -1.0f, 0.0f, 0.0f, 0.0f }));
    place(20, hex(12, 5));
    EXPECT_EQ(score(), (ScoresPostureSteps { 0.0f, 0.0f, -1.0f, -1.0f }));
    auto cache = distances();
    EXPECT_EQ(ai::StayInTransport(entities, graph.positionInfo, graph.combatInfo, &cache).name(),
        "stay in transport");
}

// The enemy is well within the reach of 7 that brings a passenger out of the closed van. The other
// transporter type alone changes the answer to shooting and staying.
TEST_F(StayInTransportTest, AUnitThatCanShootFromItsTransportNeverLeaves)
{
    soldier(20, kEnemy, hex(4, 4));
    component<components::ChildLinksComponent>(kCarrier).transporterSpec = transporter("open-boat");
    EXPECT_EQ(score(), (ScoresPostureSteps { 0.0f, 0.0f, -1.0f, -1.0f }));
}

TEST_F(StayInTransportTest, NothingIsDecidedAtSeaOffTheMapOrOutsideATransport)
{
    soldier(20, kEnemy, hex(4, 4));
    // Shows first that the step does decide something in this setup. Without it, the zeros below
    // could come from a passenger that was never scored at all.
    ASSERT_NE(score(), ScoresPostureSteps(4, 0.0f));
    component<components::MobilityComponent>(kCarrier).setMovementAbility(&sea, sea.getKind());
    EXPECT_EQ(score(), ScoresPostureSteps(4, 0.0f)) << "a ship's passengers do not swim ashore";
    component<components::MobilityComponent>(kCarrier).setMovementAbility(
        nullptr, components::MovementAbilityType::Land);
    EXPECT_EQ(score(), ScoresPostureSteps(4, 0.0f));
    // The carrier gets its land movement back, and further down the passenger its position, so
    // that each check has a single reason for its zeros.
    component<components::MobilityComponent>(kCarrier).setMovementAbility(&land, land.getKind());
    entities.removeComponent(kUnitPostureSteps, components::ComponentType::Position);
    EXPECT_EQ(score(), ScoresPostureSteps(4, 0.0f)) << "off the map";
    place(kUnitPostureSteps, hex(3, 5));
    component<components::ParentLinkComponent>(kUnitPostureSteps).parent = state::kNoEntity;
    EXPECT_EQ(score(), ScoresPostureSteps(4, 0.0f));
}

} // namespace
