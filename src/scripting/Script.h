// The loaded scenario script as the event manager sees it: the trigger hook that receives every raised
// event after the typed subscribers. Until the script language exists this is a script without
// triggers; the parsed scenario script takes its place behind the same hook.
#pragma once

namespace scripting
{

struct EventData;
class EventType;

class Script
{
public:
    Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    virtual ~Script() = default;

    // Runs the script's triggers for the event; a script without triggers does nothing.
    virtual void handleEvent(const EventData& event, const EventType& type);
};

} // namespace scripting
