/*
 * Keeps a unit with its waypoints in travel order and turns them into text, a copy or a message
 * table. A list above MAX_WAYPOINTS can be held and compared, but not serialized.
 */
#include "orders/PathMoveOrder.h"

#include "OrderMessage_generated.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace orders
{

PathMoveOrder::PathMoveOrder(uint32_t entity, std::vector<Waypoint> waypoints)
    : entity_(entity)
    , waypoints_(std::move(waypoints))
{
}

std::string PathMoveOrder::describe() const
{
    std::string list;
    for (const Waypoint& waypoint : waypoints_) {
        if (!list.empty())
            list += ", ";
        // Waypoints (12, 0) and (13, 0) become "H12E0, H13E0".
        list += fmt::format("H{}E{}", waypoint.hex, waypoint.value);
    }
    return fmt::format("Move {} via waypoints {}", entity_, list);
}

std::optional<PathMoveOrder::Waypoint> PathMoveOrder::getWaypoint(int32_t index) const
{
    if (index < 0 || index >= getWaypointCount())
        return std::nullopt;
    return waypoints_[static_cast<size_t>(index)];
}

bool PathMoveOrder::equals(const Order& other) const
{
    // Null for an order of another kind, which then counts as unequal.
    const auto* o = dynamic_cast<const PathMoveOrder*>(&other);
    return o && entity_ == o->entity_ && waypoints_ == o->waypoints_;
}

std::shared_ptr<Order> PathMoveOrder::clone() const
{
    return std::make_shared<PathMoveOrder>(*this);
}

uint32_t PathMoveOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    if (waypoints_.size() > MAX_WAYPOINTS) {
        logger_log(
            3, "PathMoveOrder: can't write the order of %u with %zu waypoints", entity_, waypoints_.size());
        // Code 0 makes OrderMessage::encode return no bytes.
        unionCode = 0;
        return 0;
    }
    unionCode = static_cast<uint8_t>(wire::Body::PathMove);
    // FlatBuffers builds from the inside out: each waypoint table first, then the vector of their
    // offsets, then the path move that refers to it.
    std::vector<flatbuffers::Offset<wire::Waypoint>> tables;
    tables.reserve(waypoints_.size());
    for (const Waypoint& waypoint : waypoints_)
        tables.push_back(wire::CreateWaypoint(builder, waypoint.hex, waypoint.value));
    const auto vector = builder.CreateVector(tables);
    return wire::CreatePathMove(builder, entity_, vector).o;
}

} // namespace orders
