// The action that flies an aircraft: from the hexes another node left in the
// unit's flight record it flies one straight line from the first to the last
// hex at cruising height, then lands or hovers at the end and records the
// move. It also flies the waypoints of a path-move order (idle aircraft keep
// circling). Like the ground move it only asks the move system to turn, drive
// and climb; it never moves the unit itself.
#pragma once

#include "behaviours/Path.h"
#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace state
{
class EntityManager;
class ReplayRecords;
class Spawner;
} // namespace state
namespace staticmodel
{
class Hex;
class Mod;
} // namespace staticmodel

namespace behaviours
{

// One record per unit, shared by the nodes that fill it (pathfind, transport
// and air actions) and the flight that follows it.
class PathFlyActionData : public NodeData
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    enum Phase : uint32_t { Climbing = 0, Cruising = 1, Landing = 2, Holding = 3 };

    float closestDistance = std::numeric_limits<float>::max();
    // The flight is over: on the ground or hovering at the end.
    bool arrived = false;
    uint32_t lastHex = kNone;
    // The route; only its first and last hexes are flown.
    std::optional<std::vector<int32_t>> hexes;
    bool strategic = false;
    std::unique_ptr<Path> path;
    uint32_t ownerNodeId = kNone;
    uint32_t phase = Climbing;
    // Set by other actions to end the flight on the ground; cleared when it completes.
    bool landRequested = false;
    // How far along the path the unit got; never decreases.
    float progress = 0.0f;
    // Scales the cruise speed while the unit is far from the end.
    float speedFactor = 1.0f;
};

// The unit's record, made on first use.
PathFlyActionData& pathFlyData(components::BehaviourTreeComponent& component);

class PathFlyAction : public BehaviourNode
{
public:
    PathFlyAction(int32_t id, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        state::ReplayRecords& replay, state::Spawner& spawner);

    NodeType nodeType() const override { return NodeType::PathFly; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    // The height the unit cruises at, and whether it is measured above the
    // terrain under the unit and whether the flight ends on the ground.
    struct Flight {
        float altitude = 1.1f;
        bool aboveTerrain = true;
        bool lands = true;
    };
    Flight flightOf(const state::EntityManager& entities, uint32_t entity) const;

private:
    // False when the unit was destroyed or lost its tree on the way.
    bool changeHexes(BehaviourContext& context, components::BehaviourTreeComponent& component,
        uint32_t entity, const staticmodel::Hex* from, const staticmodel::Hex* to, float dt) const;

    const staticmodel::Mod& mod_;
    components::BlueprintManager& blueprints_;
    state::ReplayRecords& replay_;
    state::Spawner& spawner_;
};

} // namespace behaviours
