// The after-action game log as the event manager sees it: built before the event manager, which hands
// it the event-type table once it is built. Until the game log exists it only keeps that table.
#pragma once

#include "scripting/EventManager.h"

namespace replay
{

class GameLog
{
public:
    GameLog() = default;
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // Called once, as the last step of the event manager's construction.
    void setup(scripting::EventManager& events, const scripting::EventTypeTable& eventTypes);

    const scripting::EventTypeTable* getEventTypes() const { return eventTypes_; }

private:
    const scripting::EventTypeTable* eventTypes_ = nullptr;
};

} // namespace replay
