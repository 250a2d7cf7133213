/*
 * Narrows a unit's candidate orders by recursion: chooseBest has the step's own score() fill a
 * fresh score list, splits the candidates in one pass, and calls chooseBest on a child with just
 * the survivors. A child therefore scores anew and never sees what its parent dropped.
 */
#include "ai/OrderFilterNode.h"

#include "simtypes/Order.h"

#include <cmath>

namespace ai
{

namespace
{

// Scores closer than this to the running best count as equal to it.
constexpr float kTieTolerance = 1.1920929e-7f;

bool isMorph(const std::shared_ptr<orders::PossibleOrder>& candidate)
{
    return candidate && candidate->order && candidate->order->type() == orders::OrderType::Morph;
}

} // namespace

void OrderFilterNode::setChildren(OrderFilterNode* left, OrderFilterNode* right)
{
    left_ = left;
    right_ = right;
}

std::shared_ptr<orders::PossibleOrder> OrderFilterNode::chooseBest(
    const Candidates& candidates, uint32_t entity, uint32_t player, const staticmodel::World& world)
{
    std::vector<float> scores(candidates.size(), 0.0f);
    score(candidates, scores, entity, player, world);

    Candidates wanted;
    Candidates best;
    // Starting at 0 lets neutral candidates tie until a positive score turns up: scores 0, 2, 2, 1
    // leave the second and third in best.
    float highest = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float value = scores[i];
        // Not a number fails every comparison below and is dropped.
        if (value < 0.0f) {
            wanted.push_back(candidates[i]);
        } else if (value > highest) {
            best.clear();
            best.push_back(candidates[i]);
            highest = value;
        } else if (std::fabs(value - highest) < kTieTolerance) {
            best.push_back(candidates[i]);
        }
    }

    // A negative score outranks any positive one: with 0, -1, 3 the second candidate is returned
    // at once.
    if (!wanted.empty()) {
        if (!left_ || wanted.size() == 1)
            return wanted.front();
        return left_->chooseBest(wanted, entity, player, world);
    }
    if (right_) {
        if (best.size() == 1)
            return best.front();
        return right_->chooseBest(best, entity, player, world);
    }
    // Without a right child the tie is settled here: the last candidate that is not a morph wins.
    if (best.empty())
        return {};
    // Morphing is the last resort among equals.
    for (auto it = best.rbegin(); it != best.rend(); ++it)
        if (!isMorph(*it))
            return *it;
    return best.front();
}

} // namespace ai
