// Wants every candidate but a move into a minefield (of any side).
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

class AvoidEnteringMinefields : public OrderFilterNode
{
public:
    AvoidEnteringMinefields(state::EntityManager& entities, logic::PositionInfo& positions);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "avoid entering minefields"; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
};

} // namespace ai
