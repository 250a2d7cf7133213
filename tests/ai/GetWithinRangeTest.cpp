// The get-within-range step: the threshold from the estimated attack on the
// nearest enemy and its caps, wanting the orders that already reach it, and the
// long approach to the hexes from which the unit could engage. Attack values
// come from a probe with fixed values per hex; the estimate's shots from another.
#include "ai/GetWithinRange.h"

#include "ai/AICache.h"
#include "ai/PlanStepFixture.h"
#include "components/CloseWeaponComponent.h"
#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace
{

using testai::PlanStepFixture;
using testai::ScriptedMovementAbility;
using Scores = std::vector<float>;
using WantedGetWithinRange = std::vector<size_t>;

constexpr uint32_t kUnitGetWithinRange = 10;

// One call of the estimate's probe, kept so that a test can check who shot, from which hex, at
// whom and with which weapon index.
struct Shot {
    uint32_t unit;
    uint32_t firing;
    uint32_t enemy;
    int32_t hex;
    uint32_t index;
};

// The fixture for the approach step, with both sources of combat values replaced by probes: values
// gives the worth of attacking from a hex, and estimate gives the shot value from which the
// threshold is made. Scores read as follows: -1 is an order that is wanted, 0 is an order of no
// interest, and a positive score marks a hex on a planned path, 100000 at its end and one less per
// step back.
class GetWithinRangeTest : public ::testing::Test, protected PlanStepFixture
{
protected:
    GetWithinRangeTest()
    {
        soldier(kUnitGetWithinRange, kPlayer, hex(3, 5));
        mobile(kUnitGetWithinRange, land, 2.0f);
        add<components::ObstructionComponent>(kUnitGetWithinRange);
        cache.setRangedAttackEvaluator([this](uint32_t, components::NapoleonicFormation, uint32_t, int32_t at,
                                           const staticmodel::RangedWeaponSpec&, uint32_t) {
            const auto value = values.find(at);
            return value == values.end() ? 0.0f : value->second;
        });
        // The probe records the call and returns the same estimate whatever the arguments are. The
        // estimate is read at the time of the call, so tests can set it after construction.
        step.setShotValue(
            [this](uint32_t unit, uint32_t firing, uint32_t enemy, int32_t at,
                const staticmodel::RangedWeaponSpec&, uint32_t index, components::NapoleonicFormation) {
                shots.push_back({ unit, firing, enemy, at, index });
                return estimate;
            });
    }
    void arm(const std::string& name)
    {
        auto& weapons = entities.get<components::RangedWeaponComponent>(kUnitGetWithinRange)
            ? component<components::RangedWeaponComponent>(kUnitGetWithinRange)
            : add<components::RangedWeaponComponent>(kUnitGetWithinRange);
        // Clearing first leaves exactly one weapon at index 0, so a test may arm the unit
        // repeatedly without the range of an earlier weapon affecting the threshold.
        weapons.links.clear();
        weapons.links.push_back({});
        weapons.links[0].weaponSpec = weapon(name);
    }
    // A move to every hex of the map, then the stay: the scores read as a map of the approach.
    void moveEverywhere()
    {
        candidates.clear();
        for (int32_t at = 0; at < world().getHexCount(); ++at)
            if (at != hex(3, 5))
                move(kUnitGetWithinRange, at);
        // The stay has to come after the real moves: a unit whose first move order is the stay is
        // taken to have no real move and scores nothing.
        move(kUnitGetWithinRange, hex(3, 5));
    }
    std::map<int32_t, float> byHex(const Scores& scores) const
    {
        std::map<int32_t, float> out;
        // Every order is cast to a move without a check, so call this only when the candidates are
        // all moves, as after moveEverywhere(). Scores and candidates are paired by position.
        for (size_t i = 0; i < candidates.size(); ++i)
            out[static_cast<int32_t>(static_cast<const orders::MoveOrder&>(*candidates[i]->order).getHex())]
                = scores[i];
        return out;
    }
    // The ring of hexes at the distance from the hex.
    std::set<int32_t> ring(int32_t centre, int32_t radius) const
    {
        // The whole map is searched, so a ring cut off by the map edge simply contains fewer
        // hexes. The set keeps them in ascending index order, which later tie-breaking relies on.
        std::set<int32_t> out;
        for (int32_t at = 0; at < world().getHexCount(); ++at)
            if (distance(centre, at) == radius)
                out.insert(at);
        return out;
    }

    // Must stay above land, which is initialised from it, since members are constructed in the
    // order of declaration. For the same reason the cache has to precede the step that uses it.
    const int32_t hexCount = 16 * 12;
    ScriptedMovementAbility land { hexCount };
    ai::AICache cache { world(), entities, graph.eventManager, kPlayer, graph.positionInfo, graph.combatInfo,
        graph.mod };
    ai::GetWithinRange step { graph.mod, entities, cache, graph.sharedAICache, graph.combatFactory,
        graph.combatInfo, graph.positionInfo, graph.moveInfo, graph.entityInfo, graph.pathFinder,
        graph.replaySystem };
    // The probes: the attack value from a hex, and the value of every shot of the estimate.
    std::map<int32_t, float> values;
    // At 0 there is no usable estimate, and the step falls back to a threshold of 0.5.
    float estimate = 0.0f;
    std::vector<Shot> shots;
};

TEST_F(GetWithinRangeTest, AUnitWithoutARealMoveScoresNothing)
{
    arm("carbine");
    soldier(20, kEnemy, hex(6, 5));
    // The present hex is worth 5.0, far above any threshold used in these tests, so the zeros come
    // from the missing real move and not from a poor position.
    values = { { hex(3, 5), 5.0f } };
    ranged(kUnitGetWithinRange, 20, 0.5f);
    move(kUnitGetWithinRange, hex(3, 5));
    move(kUnitGetWithinRange, hex(4, 5));
    EXPECT_EQ(run(step, kUnitGetWithinRange), Scores(3, 0.0f)) << "the first move is the stay";
    // Keeps only the shot, which covers a unit with no move order at all.
    candidates.erase(candidates.begin() + 1, candidates.end());
    EXPECT_EQ(run(step, kUnitGetWithinRange), Scores(1, 0.0f)) << "no move at all";
    EXPECT_EQ(step.name(), "get within range");
}

TEST_F(GetWithinRangeTest, AUnitAlreadyAboveTheThresholdWantsToAttackFromWhereItIs)
{
    arm("carbine");
    soldier(20, kEnemy, hex(6, 5));
    estimate = 0.5f;
    // The estimate of 0.5 is below the carbine's cap of 0.6 and so is the threshold itself. The
    // move worth 0.7 passes and the one worth 0.3 does not. The present hex is worth 0.7 as well,
    // which is why the shot, the unloading and the stay are wanted too, although the shot's own
    // value is only 0.2.
    values = { { hex(3, 5), 0.7f }, { hex(4, 5), 0.7f }, { hex(3, 4), 0.3f }, { hex(2, 5), 0.9f } };
    move(kUnitGetWithinRange, hex(4, 5));
    move(kUnitGetWithinRange, hex(3, 4));
    move(kUnitGetWithinRange, hex(2, 5), true); // strategic: never wanted
    ranged(kUnitGetWithinRange, 20, 0.2f);
    unload(kUnitGetWithinRange);
    move(kUnitGetWithinRange, hex(3, 5));
    EXPECT_EQ(run(step, kUnitGetWithinRange), (Scores { -1.0f, 0.0f, 0.0f, -1.0f, -1.0f, -1.0f }));
}

TEST_F(GetWithinRangeTest, TheThresholdIsTheEstimateCappedByTheUnitsLongestRange)
{
    struct Case {
        const char* what;
        const char* weapon;
        float estimate;
        float destination;
        bool wanted;
    };
    // The threshold is the smaller of the estimate and a cap set by the longest range: 0.1 at
    // range 7 and 0.6 at range 5. With an estimate of 0.9 the cap decides, and a value equal to
    // the cap is not enough. With an estimate of 0.3 the estimate decides, and a value equal to it
    // is.
    const Case cases[] = {
        { "range 7 caps at 0.1", "field-gun", 0.9f, 0.2f, true },
        { "range 7, at the cap", "field-gun", 0.9f, 0.1f, false },
        { "range 5 caps at 0.6", "carbine", 0.9f, 0.2f, false },
        { "range 5, just above the cap", "carbine", 0.9f, 0.61f, true },
        { "range 5, at the cap", "carbine", 0.9f, 0.6f, false },
        { "below the cap the estimate counts", "carbine", 0.3f, 0.3f, true },
        { "below the cap, less than the estimate", "carbine", 0.3f, 0.29f, false },
        { "no estimate: 0.5", "carbine", 0.0f, 0.5f, true },
        { "no estimate: 0.5, less", "carbine", 0.0f, 0.49f, false },
    };
    soldier(20, kEnemy, hex(9, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arm(c.weapon);
        estimate = c.estimate;
        // Only the destination gets a value. The present hex is worth 0, so the stay must not be
        // wanted in any case.
        values = { { hex(4, 5), c.destination } };
        candidates.clear();
        move(kUnitGetWithinRange, hex(4, 5));
        move(kUnitGetWithinRange, hex(3, 5));
        const Scores scores = run(step, kUnitGetWithinRange);
        // Only the sign is compared, because a move that misses the threshold may still carry a
        // positive score as part of the long approach.
        EXPECT_EQ(scores[0] < 0.0f, c.wanted) << scores[0];
        EXPECT_EQ(scores[1] < 0.0f, false);
    }
}

TEST_F(GetWithinRangeTest, TheEstimateShootsAtTheNearestEnemyByIdFromItsBestRange)
{
    arm("field-gun"); // best at range 3
    // Distance decides before id: 23 has the lowest id but is farther away. Between the two
    // equally near enemies the lower id wins, although 24 is created after 25.
    soldier(25, kEnemy, hex(7, 5));
    soldier(24, kEnemy, hex(3, 9)); // as near, lower id
    soldier(23, kEnemy, hex(12, 5));
    ASSERT_EQ(distance(hex(3, 5), hex(7, 5)), distance(hex(3, 5), hex(3, 9)));
    estimate = 0.3f;
    move(kUnitGetWithinRange, hex(4, 5));
    move(kUnitGetWithinRange, hex(3, 5));
    run(step, kUnitGetWithinRange);
    std::set<int32_t> fired;
    for (const Shot& shot : shots) {
        EXPECT_EQ(shot.unit, kUnitGetWithinRange);
        EXPECT_EQ(shot.firing, kUnitGetWithinRange);
        EXPECT_EQ(shot.enemy, 24u);
        EXPECT_EQ(shot.index, 0u);
        fired.insert(shot.hex);
    }
    EXPECT_EQ(fired, ring(hex(3, 9), 3)) << "every hex at the best range, each once";
    // The set drops repeated hexes, so equal sizes prove that no hex was fired from twice.
    EXPECT_EQ(shots.size(), fired.size());
}

TEST_F(GetWithinRangeTest, AUnitWithMinimumRangeTwoApproachesTheSecondRingAlongThePlannedPaths)
{
    arm("field-gun");
    ASSERT_EQ(weapon("field-gun")->getMinRange(), 2);
    const int32_t enemy = hex(11, 5);
    soldier(20, kEnemy, enemy);
    // Giving every hex a move makes the score map complete, so the lookups of neighbouring hexes
    // below find an entry for each hex on the map.
    moveEverywhere();
    const std::map<int32_t, float> scores = byHex(run(step, kUnitGetWithinRange));

    const std::set<int32_t> second = ring(enemy, 2);
    std::set<int32_t> reached;
    for (const auto& [at, score] : scores) {
        EXPECT_GE(score, 0.0f) << at;
        // Comparing floats exactly is sound here: whole numbers of this size are represented
        // exactly, and so is a score one step higher.
        if (score == 100000.0f)
            reached.insert(at);
        // Zero means the hex is on no path, and 100000 is the end of one with nothing nearer to
        // look for. Only the hexes between need a neighbour worth exactly one more.
        if (score <= 0.0f || score == 100000.0f)
            continue;
        // Every hex on a planned path has a neighbour one step nearer its target.
        bool nearer = false;
        for (int direction = 0; direction < 6; ++direction)
            if (const staticmodel::Hex* next = hexAt(at)->getNeighbour(direction))
                nearer = nearer || scores.at(next->getIndex()) == score + 1.0f;
        EXPECT_TRUE(nearer) << at;
    }
    // Only the five nearest targets got paths; none of them next to the enemy.
    std::vector<int32_t> targets(second.begin(), second.end());
    // The set delivers the ring in ascending index order and the stable sort keeps that order
    // among equal distances, so ties go to the lower index, as the step is expected to choose
    // them.
    std::stable_sort(targets.begin(), targets.end(),
        [&](int32_t a, int32_t b) { return distance(hex(3, 5), a) < distance(hex(3, 5), b); });
    targets.resize(5);
    EXPECT_EQ(reached, std::set<int32_t>(targets.begin(), targets.end()));
    // These hexes are at distance 1, inside the field gun's minimum range of 2, so no path may end
    // there or lead through them.
    for (int32_t at : ring(enemy, 1))
        EXPECT_EQ(scores.at(at), 0.0f) << at;
    EXPECT_GT(scores.at(hex(4, 5)), scores.at(hex(3, 5))) << "a step on is worth more than staying";
    EXPECT_EQ(scores.at(hex(0, 0)), 0.0f) << "on no path";
}

TEST_F(GetWithinRangeTest, WhenTheRulesFindAWayToTheEnemyEveryNearTargetGetsAPath)
{
    arm("field-gun");
    const int32_t enemy = hex(7, 5);
    soldier(20, kEnemy, enemy);
    moveEverywhere();
    // Runs the step anew at each call and collects the path ends, so the same candidates can be
    // scored before and after the movement permissions change.
    const auto reached = [&] {
        std::set<int32_t> ends;
        for (const auto& [at, score] : byHex(run(step, kUnitGetWithinRange)))
            if (score == 100000.0f)
                ends.insert(at);
        return ends;
    };
    EXPECT_EQ(reached().size(), 5u) << "the rules' search is refused every step: the five nearest";

    // Allowing arrival everywhere lets the rules' own search succeed. This is the only change
    // between the two runs, so it alone accounts for the additional path ends.
    for (int32_t at = 0; at < hexCount; ++at)
        land.arrivals[at] = gamerules::MovePermission::Allowed;
    // Every hex two from the enemy, and the end of the rules' own path next to it.
    std::set<int32_t> ends = reached();
    const std::set<int32_t> second = ring(enemy, 2);
    // Erasing checks and removes in one go: a count of 1 proves that the hex was a path end, and
    // what is left afterwards is the end of the rules' own path.
    for (int32_t at : second)
        EXPECT_EQ(ends.erase(at), 1u) << at;
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(distance(*ends.begin(), enemy), 1);
}

TEST_F(GetWithinRangeTest, WithOneOfEightTargetsNearOnlyTheFiveNearestGetPaths)
{
    // A close-combat unit engages from the hexes next to enemies; blocked hexes are in no region.
    entities.removeComponent(kUnitGetWithinRange, components::ComponentType::RangedWeapon);
    add<components::CloseWeaponComponent>(kUnitGetWithinRange);
    const int32_t nearEnemy = hex(6, 5);
    soldier(20, kEnemy, nearEnemy);
    // Starting at direction 1 leaves only the neighbour in direction 0 open, so this enemy
    // contributes a single target. The enemy at (13, 9) is treated the same way and the one at
    // (13, 2) keeps all six, which makes 1 + 1 + 6 = 8 targets.
    for (int direction = 1; direction < 6; ++direction)
        land.set(hexAt(nearEnemy)->getNeighbour(direction)->getIndex(), gamerules::MovePermission::Blocked);
    soldier(21, kEnemy, hex(13, 2));
    soldier(22, kEnemy, hex(13, 9));
    for (int direction = 1; direction < 6; ++direction)
        land.set(hexAt(hex(13, 9))->getNeighbour(direction)->getIndex(), gamerules::MovePermission::Blocked);
    std::vector<int32_t> targets { hexAt(nearEnemy)->getNeighbour(0)->getIndex(),
        hexAt(hex(13, 9))->getNeighbour(0)->getIndex() };
    for (int direction = 0; direction < 6; ++direction)
        targets.push_back(hexAt(hex(13, 2))->getNeighbour(direction)->getIndex());
    // Guards the premise: exactly one of the eight targets is closer than 7. Moving an enemy could
    // change that number and with it the case being tested.
    ASSERT_EQ(std::count_if(
                  targets.begin(), targets.end(), [&](int32_t at) { return distance(hex(3, 5), at) < 7; }),
        1);

    moveEverywhere();
    const std::map<int32_t, float> scores = byHex(run(step, kUnitGetWithinRange));
    std::set<int32_t> reached;
    for (const auto& [at, score] : scores)
        if (score == 100000.0f)
            reached.insert(at);
    // The nearest first, the lower index among equally near ones.
    std::sort(targets.begin(), targets.end(), [&](int32_t a, int32_t b) {
        // The list was put together enemy by enemy and not by index, so the index has to be part
        // of the comparison for ties to come out in a defined order.
        return std::make_tuple(distance(hex(3, 5), a), a) < std::make_tuple(distance(hex(3, 5), b), b);
    });
    targets.resize(5);
    EXPECT_EQ(reached, std::set<int32_t>(targets.begin(), targets.end()));
}

TEST_F(GetWithinRangeTest, AUnitThatCannotMoveOrStandsNowherePlansNothing)
{
    arm("carbine");
    soldier(20, kEnemy, hex(11, 5));
    move(kUnitGetWithinRange, hex(4, 5));
    move(kUnitGetWithinRange, hex(3, 5));
    // Confirms that this setup normally yields a path; otherwise the zeros below would prove
    // nothing.
    ASSERT_NE(run(step, kUnitGetWithinRange), Scores(2, 0.0f)) << "a path is planned";
    component<components::ObstructionComponent>(kUnitGetWithinRange).interpenetrationType = nullptr;
    component<components::MobilityComponent>(kUnitGetWithinRange)
        .setMovementAbility(nullptr, components::MovementAbilityType::Land);
    EXPECT_EQ(run(step, kUnitGetWithinRange), Scores(2, 0.0f)) << "no movement ability";
    // The case before kept the mobility record but took away its ability; here the record itself
    // is gone, and the step must cope with both.
    entities.removeComponent(kUnitGetWithinRange, components::ComponentType::Mobility);
    EXPECT_EQ(run(step, kUnitGetWithinRange), Scores(2, 0.0f));
    // Mobility is restored before the side record is removed, so the last result depends on the
    // side record alone.
    mobile(kUnitGetWithinRange, land, 2.0f);
    entities.removeComponent(kPlayer, components::ComponentType::Side);
    EXPECT_EQ(run(step, kUnitGetWithinRange), Scores(2, 0.0f)) << "no side record";
}

} // namespace
