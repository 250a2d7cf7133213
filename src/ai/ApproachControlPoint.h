// Heads for the control points the side does not hold that the unit can reach
// over land or water: ranks each move by the planned path left from it to the nearest.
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

class HexRegionPartition;
class PathFinder;

class ApproachControlPoint : public OrderFilterNode
{
public:
    // regions: the partition for the unit's movement ability and interpenetration type, no area avoided.
    ApproachControlPoint(state::EntityManager& entities, logic::PositionInfo& positions,
        const HexRegionPartition& regions, PathFinder& finder);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "approach control point"; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    const HexRegionPartition& regions_;
    PathFinder& finder_;
};

} // namespace ai
