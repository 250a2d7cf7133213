// Wants the first attack on a hex that is a real attack, not a smoke round.
#pragma once

#include "ai/OrderFilterNode.h"

namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}

namespace ai
{

class AttackHex : public OrderFilterNode
{
public:
    // Neither is asked: the candidates say all the step needs.
    AttackHex(state::EntityManager&, logic::PositionInfo&) { }

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "attack hex"; }
};

} // namespace ai
