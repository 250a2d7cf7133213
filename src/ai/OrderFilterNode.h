// One step of the computer player's plan for a unit. A step scores the unit's
// candidate orders; the scores decide which candidates go on to which child:
// the ones the step wants (negative scores) to the left, the best-scored ones
// to the right. The descent ends when one candidate is left or the branch it
// would take has no child. Steps are plain values owned by the decision that
// builds them; children are not owned.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace staticmodel
{
class World;
}

namespace ai
{

using Candidates = std::vector<std::shared_ptr<orders::PossibleOrder>>;

class OrderFilterNode
{
public:
    OrderFilterNode(const OrderFilterNode&) = delete;
    OrderFilterNode& operator=(const OrderFilterNode&) = delete;

    // Either may be null.
    void setChildren(OrderFilterNode* left, OrderFilterNode* right);
    OrderFilterNode* getLeft() const { return left_; }
    OrderFilterNode* getRight() const { return right_; }

    // The chosen candidate, empty when none is left.
    std::shared_ptr<orders::PossibleOrder> chooseBest(
        const Candidates& candidates, uint32_t entity, uint32_t player, const staticmodel::World& world);

    // Writes a score for each candidate the step has an opinion on; scores holds
    // one 0 per candidate on entry. Negative: wanted; 0: neutral; among the
    // positive ones only their order counts.
    virtual void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
        uint32_t player, const staticmodel::World& world)
        = 0;
    // The step's name in lower-case words.
    virtual std::string name() const = 0;

protected:
    OrderFilterNode() = default;
    // Steps are never deleted through this base.
    ~OrderFilterNode() = default;

private:
    OrderFilterNode* left_ = nullptr;
    OrderFilterNode* right_ = nullptr;
};

} // namespace ai
