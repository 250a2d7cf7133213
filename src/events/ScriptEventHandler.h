// What the event hub hands each event to after its subscribers: the scenario's
// script, whose triggers wait for events. Declared beside the hub so that it
// needs nothing of the scripts.
#pragma once

namespace scripting
{

struct EventData;
class EventType;

class ScriptEventHandler
{
public:
    virtual ~ScriptEventHandler() = default;
    virtual void handleEvent(const EventData& event, const EventType& type) = 0;
};

} // namespace scripting
