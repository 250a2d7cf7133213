// Wants the moves of a tank-rules unit into hexes whose terrain or items cover
// it: hard cover for an armoured unit, soft cover for any other.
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

class EnterDefensivePosition : public OrderFilterNode
{
public:
    EnterDefensivePosition(state::EntityManager& entities, logic::PositionInfo& positions);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "enter defensive position"; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
};

} // namespace ai
