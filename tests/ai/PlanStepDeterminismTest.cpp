// Every plan step over one crowded state, decision after decision on Standard
// difficulty (so that the seeded source is drawn from), twice from scratch: the
// same state and seed give the same scores, and equal distances are settled the
// same way every time.
#include "ai/AICache.h"
#include "ai/AIRandom.h"
#include "ai/ApproachControlPoint.h"
#include "ai/ApproachDropZone.h"
#include "ai/AttackHex.h"
#include "ai/AvoidArea.h"
#include "ai/AvoidEnteringMinefields.h"
#include "ai/CloseAttack.h"
#include "ai/ConserveAmmo.h"
#include "ai/EnterDefensivePosition.h"
#include "ai/GetWithinRange.h"
#include "ai/HoldDefensivePosition.h"
#include "ai/JoinFriendlyUnit.h"
#include "ai/MoveToArea.h"
#include "ai/ObserveEnemies.h"
#include "ai/OccupyControlPoint.h"
#include "ai/PlanStepFixture.h"
#include "ai/PositionForBetterAttack.h"
#include "ai/RangedAttack.h"
#include "ai/SharedAICache.h"
#include "ai/StayInSamePlace.h"
#include "ai/StayInTransport.h"
#include "ai/Unload.h"
#include "components/AIComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "logic/EnemyDistanceCache.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using testai::PlanStepFixture;
using testai::ScriptedMovementAbility;
using Plays = std::vector<std::vector<float>>;

// The one unit whose orders are scored. Its id has to differ from the side entities 1 and 2, the
// soldiers 20 to 26 and the control point 40, since they all live in one entity manager.
constexpr uint32_t kUnitPlanStepDeterminism = 10;

// The constructor builds the units and then one fixed list of candidates; play() only scores that
// list, so repeated calls on one object see the same orders. The entities, the cache member and
// the graph's shared cache carry over between calls, while the random source, the distance caches
// and the steps are made anew.
class Battle : public PlanStepFixture
{
public:
    Battle()
    {
        // Overrides the Hard level that the fixture's constructor gave to both sides; the enemy
        // side keeps it.
        component<components::SideComponent>(kPlayer).aiDifficulty = components::AIDifficulty::Standard;
        soldier(kUnitPlanStepDeterminism, kPlayer, hex(3, 5));
        mobile(kUnitPlanStepDeterminism, land, 2.0f);
        add<components::ObstructionComponent>(kUnitPlanStepDeterminism);
        auto& orders = add<components::AIComponent>(kUnitPlanStepDeterminism);
        orders.destinationArea = t2d::utils::internString("landing");
        orders.avoidArea = t2d::utils::internString("marsh");
        add<components::VisionComponent>(kUnitPlanStepDeterminism).range = 4;
        add<components::RangedWeaponComponent>(kUnitPlanStepDeterminism).links.push_back({});
        component<components::RangedWeaponComponent>(kUnitPlanStepDeterminism).links[0].weaponSpec = weapon("carbine");
        // Enemies and friends at equal distances, so that only the tie rules can decide.
        uint32_t id = 20;
        // Ids run on from this loop into the next: enemies get 20 to 23, friends 24 to 26. The
        // attack candidates further down rely on the enemy range.
        for (int32_t at : { hex(7, 5), hex(3, 9), hex(3, 1), hex(9, 7) })
            soldier(id++, kEnemy, at);
        for (int32_t at : { hex(1, 5), hex(5, 5), hex(3, 3) })
            soldier(id++, kPlayer, at);
        // Put together from single components instead of soldier(), so it belongs to the enemy
        // side but has neither hit points nor a tank defence.
        unit(40);
        place(40, hex(12, 2));
        add<components::ControlPointComponent>(40);
        add<components::VictoryPointsComponent>(40);
        add<components::AllegianceComponent>(40).side = kEnemy;

        // One hex in three gets a move, 64 of them on 192 hexes. The remainders mix the variants:
        // hex 21 is strategic with kind 0, hex 33 is not strategic and has kind 1, and hex 0 alone
        // is both, because the next common multiple of 3, 7 and 11 is 231.
        for (int32_t at = 0; at < world().getHexCount(); at += 3)
            if (at != hex(3, 5))
                move(kUnitPlanStepDeterminism, at, at % 7 == 0, at % 11 == 0 ? 1 : 0);
        // Values rise with the target id, so no two targets tie: 20 gets 0.1 for the ranged attack
        // and 0.5 dealt in melee, 23 gets 0.4 and 2.0.
        for (uint32_t target = 20; target < 24; ++target) {
            ranged(kUnitPlanStepDeterminism, target, 0.1f * static_cast<float>(target - 19), weapon("anti-tank-rocket"));
            melee(kUnitPlanStepDeterminism, target, 0.5f * static_cast<float>(target - 19), 0.4f);
        }
        attackHex(kUnitPlanStepDeterminism, hex(7, 5), true);
        attackHex(kUnitPlanStepDeterminism, hex(7, 5), false);
        unload(kUnitPlanStepDeterminism);
        // The unit's own hex has index 83, no multiple of 3, so the loop above did not offer it.
        move(kUnitPlanStepDeterminism, hex(3, 5));

        // Depends on the hex and the enemy alone, so it cannot vary between runs. Hex 87 and enemy
        // 20 give (609 + 20) % 13 = 5, hence 0.5; the largest value is 1.2.
        cache.setRangedAttackEvaluator([](uint32_t, components::NapoleonicFormation, uint32_t enemy,
                                           int32_t at, const staticmodel::RangedWeaponSpec&, uint32_t) {
            return static_cast<float>((at * 7 + static_cast<int32_t>(enemy)) % 13) * 0.1f;
        });
    }

    // Every step once per decision, each decision with the decision's new distance cache.
    Plays play(uint64_t seed, int decisions)
    {
        // One source serves all decisions of a call and is shared by three steps, so an additional
        // draw in one of them shifts what the later ones get. Seeding it here makes each call
        // start from the same point.
        ai::AIRandom random(seed);
        Plays scores;
        for (int decision = 0; decision < decisions; ++decision) {
            // Declared ahead of the steps that take its address, so it outlives them within the
            // decision.
            ai::EnemyDistanceCache distances(entities, world(), kPlayer, true);
            auto& g = graph;
            const ai::HexRegionPartition& regions = g.sharedAICache.getRegions(land, nullptr, nullptr);
            ai::GetWithinRange withinRange(g.mod, entities, cache, g.sharedAICache, g.combatFactory,
                g.combatInfo, g.positionInfo, g.moveInfo, g.entityInfo, g.pathFinder, g.replaySystem);
            withinRange.setShotValue(
                [](uint32_t, uint32_t, uint32_t enemy, int32_t at, const staticmodel::RangedWeaponSpec&,
                    uint32_t, components::NapoleonicFormation) {
                    return static_cast<float>((at + static_cast<int32_t>(enemy)) % 5) * 0.05f;
                });
            ai::AvoidEnteringMinefields minefields(entities, g.positionInfo);
            ai::AvoidArea avoid(entities, g.positionInfo, g.sharedAICache, g.pathFinder);
            ai::StayInTransport transport(entities, g.positionInfo, g.combatInfo, &distances);
            ai::MoveToArea toArea(
                entities, g.positionInfo, g.sharedAICache, g.pathFinder, g.entityInfo, g.moveInfo, g.mod);
            ai::ApproachDropZone dropZone(entities, g.entityInfo, &distances);
            ai::OccupyControlPoint occupy(entities, g.positionInfo);
            ai::HoldDefensivePosition hold(g.positionInfo, entities);
            ai::CloseAttack close(entities, g.mod, random);
            ai::PositionForBetterAttack better(entities, g.positionInfo, cache, g.mod, random);
            ai::ConserveAmmo conserve(entities);
            ai::RangedAttack rangedAttack(entities, g.positionInfo, random);
            ai::AttackHex attackHexStep(entities, g.positionInfo);
            ai::EnterDefensivePosition enter(entities, g.positionInfo);
            ai::ObserveEnemies observe(entities, g.positionInfo, &distances);
            ai::StayInSamePlace stay(entities);
            ai::Unload unloadStep(entities, &distances, g.positionInfo);
            ai::JoinFriendlyUnit join(entities, g.entityInfo, g.pathFinder);
            ai::ApproachControlPoint approach(entities, g.positionInfo, regions, g.pathFinder);
            // The order is part of the result: it fixes who draws first and where each step's
            // scores land in the returned list. The test's failure message divides by 19, the
            // length of this array, so a new step means changing both.
            ai::OrderFilterNode* steps[] = { &minefields, &avoid, &transport, &toArea, &dropZone, &occupy,
                &hold, &withinRange, &close, &better, &conserve, &rangedAttack, &attackHexStep, &enter,
                &observe, &stay, &unloadStep, &join, &approach };
            for (ai::OrderFilterNode* step : steps)
                scores.push_back(run(*step, kUnitPlanStepDeterminism));
        }
        return scores;
    }

    // Members are initialised after the base class and before the constructor body. The cache can
    // therefore use the fixture's world and entities, and the ability exists when mobile() takes
    // its address.
    ScriptedMovementAbility land { 16 * 12 };
    ai::AICache cache { world(), entities, graph.eventManager, kPlayer, graph.positionInfo, graph.combatInfo,
        graph.mod };
};

TEST(PlanStepDeterminismTest, TheSameStateAndSeedGiveTheSameScores)
{
    constexpr int kDecisions = 30;
    Plays first;
    {
        // The inner scope destroys the first battle before the second is built; only its scores
        // remain for the comparison.
        Battle battle;
        first = battle.play(2026, kDecisions);
    }
    Battle battle;
    const Plays second = battle.play(2026, kDecisions);
    // Must stop the test on a mismatch, because the loop indexes the second list by the size of
    // the first.
    ASSERT_EQ(first.size(), second.size());
    // Floats are compared exactly, without a tolerance. Index 45 reads as step 7 of decision 2,
    // both counted from zero.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << "step " << i % 19 << " of decision " << i / 19;
    // By now the earlier play has used the long-lived caches, so a score that depended on whether
    // they were already filled would show up here.
    EXPECT_EQ(battle.play(2026, kDecisions), second) << "and again on the same objects";

    // The scores are not all alike: the steps had something to decide, and the draws mattered.
    size_t decided = 0;
    // A step counts once per decision if at least one candidate got a score other than zero,
    // whatever its sign.
    for (const std::vector<float>& scores : second)
        decided
            += std::any_of(scores.begin(), scores.end(), [](float score) { return score != 0.0f; }) ? 1 : 0;
    // 30 decisions of 19 steps make 570 score lists; more than 240 must be non-zero, an average of
    // over 8 steps per decision.
    EXPECT_GT(decided, static_cast<size_t>(kDecisions) * 8);
    EXPECT_NE(battle.play(7, kDecisions), second) << "another seed plays weakly at other decisions";
}

} // namespace
