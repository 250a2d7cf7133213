/*
 * Picks a single ranged attack among the candidates and marks it with -1, leaving the scores of
 * all other candidates as they came in. Weak mode turns the comparison round.
 */
#include "ai/RangedAttack.h"

#include "ai/PlanStepSupport.h"

#include <limits>
#include <optional>

namespace ai
{

RangedAttack::RangedAttack(state::EntityManager& entities, logic::PositionInfo&, AIRandom& random)
    : entities_(entities)
    , random_(random)
{
}

void RangedAttack::score(const Candidates& candidates, std::vector<float>& scores, uint32_t, uint32_t player,
    const staticmodel::World&)
{
    const bool weak = isWeakMode(entities_, player, random_);
    std::optional<size_t> chosen;
    // Normal play needs a value above 0; weak play takes the least, whatever it is.
    float chosenValue = weak ? std::numeric_limits<float>::max() : 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i] || orderTypeOf(*candidates[i]) != orders::OrderType::RangedAttack)
            continue;
        const float value = static_cast<const orders::PossibleRangedAttack&>(*candidates[i]).effectiveness;
        // Both comparisons are strict, so the first of equal candidates wins. In normal play
        // effectiveness values 0, 2 and 2 choose the second candidate, and values of only 0 choose
        // none.
        if (weak ? value < chosenValue : value > chosenValue) {
            chosen = i;
            chosenValue = value;
        }
    }
    if (chosen)
        scores[*chosen] = -1.0f;
}

} // namespace ai
