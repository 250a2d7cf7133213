// What the rules tell the player's event log besides combat reports: the orders carried
// out, the sides' action-point rolls and the units' fatigue rolls after a forced march.
// The map screen's log implements it and is linked late; a headless game has none, and
// nothing the log does feeds back into the state.
#pragma once

#include <cstdint>

namespace orders
{

class Order;

class EventLogSink
{
public:
    // An order just dispatched, after its points were charged.
    virtual void logOrder(const Order& order) = 0;
    // The phasing side's new roll; carriedOver: the points kept from the last turn.
    virtual void logActionPointsRoll(int32_t carriedOver, int32_t rolled) = 0;
    virtual void logPostMarchFatigue(uint32_t entity, int32_t roll) = 0;

protected:
    EventLogSink() = default;
    EventLogSink(const EventLogSink&) = default;
    EventLogSink& operator=(const EventLogSink&) = default;
    ~EventLogSink() = default;
};

} // namespace orders
