// Keeps a unit out of the area its orders tell it to avoid: wants every order
// but a move into the area. A unit already inside is left free to get out.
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

class PathFinder;
class SharedAICache;

class AvoidArea : public OrderFilterNode
{
public:
    // The shared cache and the path finder are not asked: the area alone decides.
    AvoidArea(state::EntityManager& entities, logic::PositionInfo& positions, SharedAICache& shared,
        PathFinder& finder);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "avoid area"; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
};

} // namespace ai
