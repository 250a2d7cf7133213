// A leader heads for a friendly unit to join: it wants a move that joins one at
// once, else ranks each move by the planned path left to the three nearest.
#pragma once

#include "ai/OrderFilterNode.h"

namespace logic
{
class EntityInfo;
}
namespace state
{
class EntityManager;
}

namespace ai
{

class PathFinder;

class JoinFriendlyUnit : public OrderFilterNode
{
public:
    JoinFriendlyUnit(state::EntityManager& entities, logic::EntityInfo& entityInfo, PathFinder& finder);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "join friendly unit"; }

private:
    state::EntityManager& entities_;
    logic::EntityInfo& entityInfo_;
    PathFinder& finder_;
};

} // namespace ai
