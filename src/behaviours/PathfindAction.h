// The action that turns a unit's move or charge order into the hexes its
// path-move action follows. It finds the route again as the player saw it
// when the move was offered, then how far along that route the unit can
// really go: an enemy hidden in fog of war stops it short, or turns a unit
// that can fight hand to hand into a charge against it. It also gathers the
// enemies to warn of and those on overwatch, and detaches the unit from a
// transport it leaves.
#pragma once

#include "gamerules/HexPathSearch.h"
#include "simtypes/BehaviourNode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace logic
{
class CombatInfo;
}
namespace orders
{
class Order;
}
namespace state
{
class EntityManager;
class ReplayRecords;
class Spawner;
} // namespace state
namespace staticmodel
{
class Mod;
}

namespace behaviours
{

class PathMoveActionData;

class PathfindAction : public BehaviourNode
{
public:
    PathfindAction(int32_t id, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        state::ReplayRecords& replay, state::Spawner& spawner);

    NodeType nodeType() const override { return NodeType::Pathfind; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    // Where along the route seen when the move was offered the unit may stop,
    // knowing everything; null when the unit stops nowhere (it charges, or
    // cannot move). Notes in the unit's record an enemy found on the way.
    const gamerules::StandardHexPath* findStopNode(const std::vector<int32_t>& highlight,
        const gamerules::StandardHexPathContext& known, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity, int32_t charge) const;
    // The enemies on overwatch that may fire at the mover, each with its longest range.
    static void collectOverwatchers(PathMoveActionData& data, uint32_t side, state::EntityManager& entities,
        logic::CombatInfo& combatInfo);

private:
    // What follows once the route is in the unit's record: the charge is
    // recorded, the unit leaves its parent and loses its caution, the order is used up.
    NodeStatus handOver(BehaviourContext& context, components::BehaviourTreeComponent& component,
        uint32_t entity, const std::shared_ptr<orders::Order>& order, const std::vector<int32_t>& hexes,
        uint32_t chargeTarget, float dt) const;
    void leaveParent(BehaviourContext& context, components::BehaviourTreeComponent& component,
        uint32_t entity, float dt) const;

    const staticmodel::Mod& mod_;
    components::BlueprintManager& blueprints_;
    state::ReplayRecords& replay_;
    state::Spawner& spawner_;
    // The searches' storage, kept between units; nodes live until the next search.
    mutable gamerules::StandardHexPathContext highlightSearch_;
    mutable gamerules::StandardHexPathContext fullSearch_;
};

} // namespace behaviours
