// The order to move a unit through a list of hexes in turn, made for air units
// that must keep circling and by the message decoder; carried out by the
// path-move action. The game log reads its waypoints.
#pragma once

#include "simtypes/Order.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orders
{

class PathMoveOrder : public Order
{
public:
    // A hex to pass and a second value, which travels in messages and in the
    // description (0 in every order the game makes).
    struct Waypoint {
        int32_t hex = 0;
        int32_t value = 0;
        bool operator==(const Waypoint&) const = default;
    };
    // A message with more is refused: nothing the game makes comes near it.
    static constexpr size_t MAX_WAYPOINTS = 256;

    PathMoveOrder(uint32_t entity, std::vector<Waypoint> waypoints);

    OrderType type() const override { return OrderType::PathMove; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // Same unit and the same waypoints in the same order.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 0; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    int32_t getWaypointCount() const { return static_cast<int32_t>(waypoints_.size()); }
    // None when index is negative or not below the count.
    std::optional<Waypoint> getWaypoint(int32_t index) const;
    const std::vector<Waypoint>& getWaypoints() const { return waypoints_; }

private:
    uint32_t entity_;
    std::vector<Waypoint> waypoints_;
};

} // namespace orders
