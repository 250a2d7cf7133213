// Wants the unit to stay where it is; among the other moves the shortest rank highest.
#pragma once

#include "ai/OrderFilterNode.h"

namespace state
{
class EntityManager;
}

namespace ai
{

class StayInSamePlace : public OrderFilterNode
{
public:
    explicit StayInSamePlace(state::EntityManager& entities);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "stay in same place"; }

private:
    state::EntityManager& entities_;
};

} // namespace ai
