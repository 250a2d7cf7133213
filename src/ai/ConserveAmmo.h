// Holds back the last rounds of scarce anti-armour ammunition from soft targets:
// wants every candidate except such shots while fewer than the reserve are left.
#pragma once

#include "ai/OrderFilterNode.h"

namespace state
{
class EntityManager;
}

namespace ai
{

class ConserveAmmo : public OrderFilterNode
{
public:
    ConserveAmmo(state::EntityManager& entities);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "conserve ammo"; }

private:
    state::EntityManager& entities_;
};

} // namespace ai
