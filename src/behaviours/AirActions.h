// The nodes that fly aircraft on their own errands: a bombing run at the
// target of the unit's order, a departure off the map, and the fall of an
// immobilised aircraft that was hit. Like the flight itself they only leave
// turn, move, climb and fire requests for the systems that carry them out.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <limits>

namespace staticmodel
{
class Mod;
class RangedWeaponSpec;
class WeaponSpecManager;
} // namespace staticmodel

namespace behaviours
{

class BombingRunActionData : public NodeData
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t target = kNone;
    int32_t targetHex = -1;
    bool released = false;
    float previousDistance = std::numeric_limits<float>::max();
    // Coming back after a turn: passing the target again does not count as receding.
    bool reapproach = false;
    int32_t recedingCount = 0;
    bool turning = false;
    t2d::utils::Vec2 turnHeading;
    int32_t lastHex = -1;
};

class BombingRunAction : public BehaviourNode
{
public:
    // The distance an aircraft flies while it turns back, when its model gives none.
    static constexpr float kTurnDistance = 14.0f;
    // Release only this close to the line to the target (10 degrees).
    static constexpr float kReleaseAngle = 0.1745f;

    BombingRunAction(int32_t id, const staticmodel::Mod& mod);

    NodeType nodeType() const override { return NodeType::BombingRun; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    // How far ahead of the target the bombs must fall from height h at speed v.
    float releaseLead(float speed, float height) const;

private:
    NodeStatus release(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, BombingRunActionData& data) const;
    // Past the widened edge of the map, flying away from its centre, no bomb of its own in the air.
    bool hasLeft(BehaviourContext& context, uint32_t entity, t2d::utils::Vec2 p, t2d::utils::Vec3 velocity,
        float height) const;

    const staticmodel::Mod& mod_;
};

class RemoveByAirActionData : public NodeData
{
public:
    bool departureRequested = false;
};

class RemoveByAirAction : public BehaviourNode
{
public:
    // The cruise speed factor of a departure.
    static constexpr float kDepartureSpeed = 4.0f;

    RemoveByAirAction(int32_t id, bool airSupport);

    NodeType nodeType() const override { return NodeType::RemoveByAir; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

private:
    bool airSupport_;
};

class CrashActionData : public NodeData
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Height above the ground when the aircraft was immobilised.
    float fallHeight = 0.0f;
    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    uint32_t causedBy = kNone;
};

class CrashAction : public BehaviourNode
{
public:
    // Lower than this an immobilised aircraft stays where it is.
    static constexpr float kFallHeight = 0.5f;

    explicit CrashAction(int32_t id, staticmodel::WeaponSpecManager& weaponSpecs);

    NodeType nodeType() const override { return NodeType::Crash; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

private:
    staticmodel::WeaponSpecManager& weaponSpecs_;
};

} // namespace behaviours
