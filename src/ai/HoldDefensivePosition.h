// A unit in a defensive position wants to stay in one at least as good: wants
// the moves (staying put included) to hexes that cover it no worse.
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

class HoldDefensivePosition : public OrderFilterNode
{
public:
    HoldDefensivePosition(logic::PositionInfo& positions, state::EntityManager& entities);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "hold defensive position"; }

private:
    logic::PositionInfo& positions_;
    state::EntityManager& entities_;
};

} // namespace ai
