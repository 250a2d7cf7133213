// The action that carries out a ground move: it builds a smooth path from the
// hexes another node left in the unit's path-move record and, step by step,
// asks the move system to turn and drive the unit along it. On the way it
// raises the movement events, reports hex changes, sets off minefields and
// overwatch fire, captures lone enemy leaders, turns a charge whose target
// moved away onto another enemy, and at rest records that the unit has moved.
#pragma once

#include "behaviours/Path.h"
#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace state
{
class ReplayRecords;
class Spawner;
} // namespace state
namespace staticmodel
{
class Hex;
class Mod;
class World;
} // namespace staticmodel

namespace behaviours
{

// One record per unit, shared by every node that fills or follows its move.
class PathMoveActionData : public NodeData
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    float closestDistance = std::numeric_limits<float>::max();
    bool arrived = false;
    uint32_t lastHex = kNone;
    // First the start hex.
    std::optional<std::vector<int32_t>> hexes;
    bool strategic = false;
    std::unique_ptr<Path> path;
    // Warned of a collision when the mover comes near.
    std::set<uint32_t> engaged;
    // Enemies that may fire once at the mover, with their range.
    std::map<uint32_t, int32_t> overwatchers;
    uint32_t ownerNodeId = kNone;
    // An enemy found in fog of war and the route hex it was seen from.
    uint32_t target = kNone;
    uint32_t targetHex = kNone;
    std::set<uint32_t> minesToClear;
    // The entity a routing unit moves away from.
    uint32_t threat = kNone;
    t2d::utils::Vec2 endPoint;
};

// The unit's record, made on first use.
PathMoveActionData& pathMoveData(components::BehaviourTreeComponent& component);

class PathMoveAction : public BehaviourNode
{
public:
    PathMoveAction(int32_t id, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        state::ReplayRecords& replay, state::Spawner& spawner, bool minesweeper);

    NodeType nodeType() const override { return NodeType::PathMove; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

    // The unit follows a list of hexes now.
    static bool hasPath(const components::BehaviourTreeComponent* component);
    static const Path* getPath(const components::BehaviourTreeComponent* component);

private:
    // Whether the move must stop (a script took the unit's tree away).
    bool changeHexes(BehaviourContext& context, components::BehaviourTreeComponent& component,
        uint32_t entity, PathMoveActionData& data, const staticmodel::Hex* from, const staticmodel::Hex* to,
        float dt) const;
    void complete(BehaviourContext& context, components::BehaviourTreeComponent& component, uint32_t entity,
        const PathMoveActionData& data) const;
    void fallBack(BehaviourContext& context, components::BehaviourTreeComponent& component, uint32_t entity,
        PathMoveActionData& data) const;
    // A charge whose target has moved off its hex turns on the best enemy next to
    // the charge's last hex; true when the order and the path changed.
    bool retargetCharge(BehaviourContext& context, components::BehaviourTreeComponent& component,
        uint32_t entity, PathMoveActionData& data, const staticmodel::World& world) const;

    const staticmodel::Mod& mod_;
    components::BlueprintManager& blueprints_;
    state::ReplayRecords& replay_;
    state::Spawner& spawner_;
    bool minesweeper_;
};

} // namespace behaviours
