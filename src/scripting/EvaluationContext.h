// What an expression is evaluated against: the event being handled and its type. Command strings run
// from windows, keys, timers and code get an empty context.
#pragma once

namespace scripting
{

struct EventData;
class EventType;

struct EvaluationContext {
    const EventData* event = nullptr;
    const EventType* eventType = nullptr;
};

} // namespace scripting
