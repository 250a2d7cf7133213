#include "ai/PositionForBetterAttack.h"

#include "ai/PlanStepSupport.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/SideComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

#include <algorithm>
#include <limits>

namespace ai
{

namespace
{

constexpr float kBetterFactor = 1.5f;
// The float nearest to one third, as the threshold has always been weighed.
constexpr float kOneThird = 0.33333331f;

bool isCavalry(staticmodel::NapoleonicTroopType type)
{
    using staticmodel::NapoleonicTroopType;
    return type == NapoleonicTroopType::ArmouredCavalry || type == NapoleonicTroopType::HeavyCavalry
        || type == NapoleonicTroopType::Lancers || type == NapoleonicTroopType::LightCavalry;
}

} // namespace

PositionForBetterAttack::PositionForBetterAttack(state::EntityManager& entities,
    logic::PositionInfo& positions, AICache& cache, const staticmodel::Mod& mod, AIRandom& random)
    : entities_(entities)
    , positions_(positions)
    , cache_(cache)
    , mod_(mod)
    , random_(random)
{
}

void PositionForBetterAttack::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t player, const staticmodel::World&)
{
    if (!entities_.peek<components::SideComponent>(player) || !positions_.getHex(entity))
        return;
    const int32_t own = positions_.getHexIndex(entity);

    // A unit that can attack this turn stays to do so, unless it is cavalry (or has no formation rules).
    bool attackReady = false;
    if (mod_.usesActionPoints()) {
        const bool canAttack = std::any_of(candidates.begin(), candidates.end(), [](const auto& candidate) {
            if (!candidate)
                return false;
            const orders::OrderType type = orderTypeOf(*candidate);
            return type == orders::OrderType::RangedAttack || type == orders::OrderType::Melee;
        });
        attackReady = canAttack && !isWeakMode(entities_, player, random_);
    }
    const auto* napoleonic = entities_.peek<components::NapoleonicDefenceComponent>(entity);
    const bool staysToAttack = attackReady && napoleonic && !isCavalry(napoleonic->troopType);

    std::vector<float> values(candidates.size(), 0.0f);
    std::vector<bool> valued(candidates.size(), false);
    float best = 0.0f;
    float here = -1.0f;
    float low = std::numeric_limits<float>::max();
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (staysToAttack || !candidates[i] || !isMove(*candidates[i]) || isStrategicMove(*candidates[i]))
            continue;
        const int32_t destination = moveDestination(*candidates[i]);
        values[i] = cache_.getBestAttackValue(entity, destination);
        valued[i] = true;
        best = std::max(best, values[i]);
        low = std::min(low, values[i]);
        if (destination == own)
            here = values[i];
    }
    const float reference = here > 0.0f ? here : low;
    // Nowhere to attack from is no better place: without a value above 0 nothing is marked,
    // so that a unit with no target anywhere does not give up its other orders for any move.
    if (best <= 0.0f || best < reference * kBetterFactor)
        return;
    const float threshold = (2.0f * best + reference) * kOneThird;
    for (size_t i = 0; i < candidates.size(); ++i)
        scores[i] = valued[i] && values[i] >= threshold ? -1.0f : 0.0f;
}

} // namespace ai
