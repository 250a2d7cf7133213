// Sends a unit to the area its orders name and keeps it there: inside, it wants
// to stay inside; outside, each move ranks by the planned path left to the area.
#pragma once

#include "ai/OrderFilterNode.h"

namespace logic
{
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace ai
{

class PathFinder;
class SharedAICache;

class MoveToArea : public OrderFilterNode
{
public:
    MoveToArea(state::EntityManager& entities, logic::PositionInfo& positions, SharedAICache& shared,
        PathFinder& finder, logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo,
        const staticmodel::Mod& mod);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "move to area"; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    SharedAICache& shared_;
    PathFinder& finder_;
    logic::EntityInfo& entityInfo_;
    logic::MoveInfo& moveInfo_;
    const staticmodel::Mod& mod_;
};

} // namespace ai
