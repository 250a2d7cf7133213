// Wants the moves onto control points worth victory points (not for aircraft,
// which cannot hold one) that no other unit of the side holds: the lowest-id own
// unit with hit points standing on a point, not carried, is its holder.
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

class OccupyControlPoint : public OrderFilterNode
{
public:
    OccupyControlPoint(state::EntityManager& entities, logic::PositionInfo& positions);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "occupy control point"; }

private:
    // The side's unit that holds the hex, or state::kNoEntity.
    uint32_t holderOf(int32_t hexIndex, uint32_t player);

    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
};

} // namespace ai
