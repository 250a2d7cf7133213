// A game log writer that writes nothing, for tests of the event hub and the scripts that need
// one to build an event manager but no game: it keeps the event-type table it was handed.
#pragma once

#include "events/EventManager.h"
#include "replay/records/GameLogWriter.h"

namespace testsupport
{

class SilentGameLog : public replay::GameLogWriter
{
public:
    void setup(scripting::EventManager& events) override { eventTypes_ = &events.getEventTypes(); }
    void logRandomValues(const replay::RandomValuesRecord&) override { }
    void setOverwatch() override { }
    void logRangedAttack(const replay::RangedAttackRecord&) override { }
    void logTriggerEndedGame(const std::string&) override { }
    void logObjectiveStateChange(
        uint32_t, std::optional<uint32_t>, const std::string&, const std::string&) override
    {
    }

    const scripting::EventTypeTable* getEventTypes() const { return eventTypes_; }

private:
    const scripting::EventTypeTable* eventTypes_ = nullptr;
};

} // namespace testsupport
