/*
 * Gives -1 to the first non-smoke attack on a hex and stops, leaving all other scores alone.
 */
#include "ai/AttackHex.h"

#include "ai/PlanStepSupport.h"
#include "orders/AttackHexOrder.h"

namespace ai
{

void AttackHex::score(
    const Candidates& candidates, std::vector<float>& scores, uint32_t, uint32_t, const staticmodel::World&)
{
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i] || orderTypeOf(*candidates[i]) != orders::OrderType::AttackHex)
            continue;
        // The cast relies on the type check above.
        if (!static_cast<const orders::AttackHexOrder&>(*candidates[i]->order).isSmoke()) {
            scores[i] = -1.0f;
            return;
        }
    }
}

} // namespace ai
