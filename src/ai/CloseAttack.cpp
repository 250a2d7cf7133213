/*
 * Weighs the expected losses of each melee and charge and marks at most one candidate with -1,
 * leaving the other scores as they came in. Weak mode looks for the smallest acceptable blow;
 * otherwise the largest expected enemy loss wins, provided that the ratio and the unit's hit
 * points allow it. Both modes share the same exchange figures, and the random source is used in a
 * fixed order of tests.
 */
#include "ai/CloseAttack.h"

#include "ai/PlanStepSupport.h"
#include "components/AIComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/HitPointsComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

#include <limits>
#include <optional>

namespace ai
{

namespace
{

// Losses below this count as none, which also keeps the ratio from being divided by almost zero.
constexpr float kSmallLoss = 1e-4f;
constexpr float kNoOwnLossFactor = 1000000.0f;
constexpr float kNormalRatio = 1.001f;
constexpr float kFanaticalRatio = 0.1f;
constexpr float kWeakRatio = 0.1f;
constexpr float kHitPointsWithoutRecord = 10.0f;
constexpr float kShortcutValue = 0.5f;

struct Exchange {
    float dealt;
    float taken;
    float ratio;
};

// The expected losses of a melee or charge and what they weigh against each
// other; none for other orders and when neither side expects to lose anything.
std::optional<Exchange> exchangeOf(const orders::PossibleOrder& candidate)
{
    float dealt = 0.0f;
    float taken = 0.0f;
    const orders::OrderType type = orderTypeOf(candidate);
    if (type == orders::OrderType::Melee) {
        const auto& melee = static_cast<const orders::PossibleMelee&>(candidate);
        dealt = melee.defenderLosses;
        taken = melee.attackerLosses;
    } else if (type == orders::OrderType::Charge) {
        const auto& charge = static_cast<const orders::PossibleCharge&>(candidate);
        dealt = charge.defenderLosses;
        taken = charge.attackerLosses;
    } else {
        return std::nullopt;
    }
    // The ratio is enemy loss per own loss: 3 dealt for 2 taken gives 1.5.
    if (taken >= kSmallLoss)
        return Exchange { dealt, taken, dealt / taken };
    // Without own loss the ratio is made huge instead of infinite: 0.5 dealt gives 500000, far
    // above every threshold used here.
    if (dealt >= kSmallLoss)
        return Exchange { dealt, taken, dealt * kNoOwnLossFactor };
    return std::nullopt;
}

float rangedValueOf(const orders::PossibleOrder& candidate)
{
    return static_cast<const orders::PossibleRangedAttack&>(candidate).effectiveness;
}

} // namespace

CloseAttack::CloseAttack(state::EntityManager& entities, const staticmodel::Mod& mod, AIRandom& random)
    : entities_(entities)
    , mod_(mod)
    , random_(random)
{
}

void CloseAttack::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t player, const staticmodel::World&)
{
    std::optional<size_t> best;
    if (isWeakMode(entities_, player, random_)) {
        float least = std::numeric_limits<float>::max();
        for (size_t i = 0; i < candidates.size(); ++i) {
            const std::optional<Exchange> exchange
                = candidates[i] ? exchangeOf(*candidates[i]) : std::nullopt;
            // Own hit points are not looked at in this mode, and a ratio of just over 0.1 is
            // enough. Among equal blows the first is kept.
            if (exchange && exchange->ratio > kWeakRatio && exchange->dealt < least) {
                best = i;
                least = exchange->dealt;
            }
        }
    } else {
        const auto* ai = entities_.peek<components::AIComponent>(entity);
        const auto* ancient = entities_.peek<components::AncientDefenceComponent>(entity);
        const bool fanatical
            = (ai && ai->stance == components::AIStance::Fanatical) || (ancient && ancient->fanaticism >= 1);
        const auto* hitPoints = entities_.peek<components::HitPointsComponent>(entity);
        const float hp = hitPoints ? static_cast<float>(hitPoints->current) : kHitPointsWithoutRecord;
        const float threshold = fanatical ? kFanaticalRatio : kNormalRatio;
        float bestDealt = 0.0f;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (!candidates[i])
                continue;
            const orders::PossibleOrder& candidate = *candidates[i];
            if (const std::optional<Exchange> exchange = exchangeOf(candidate)) {
                // With 10 hit points, 4 dealt for 3 taken passes the normal threshold (1.33),
                // while 12 dealt for 10 taken fails because the unit is expected to die. A
                // fanatical unit accepts 1 dealt for 5 taken (0.2).
                if (exchange->ratio > threshold && exchange->taken < hp && exchange->dealt > bestDealt) {
                    best = i;
                    bestDealt = exchange->dealt;
                }
                continue;
            }
            // Where every order costs action points, a cheap telling shot is now and then taken at once.
            if (mod_.usesActionPoints() && orderTypeOf(candidate) == orders::OrderType::RangedAttack
                && candidate.order->actionPointCost() <= 1 && rangedValueOf(candidate) > kShortcutValue
                && random_.draw() % 100 >= 50) {
                best = i;
                break;
            }
        }
    }
    if (best)
        scores[*best] = -1.0f;
}

} // namespace ai
