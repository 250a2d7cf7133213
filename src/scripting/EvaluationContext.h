// What an expression is evaluated against: the event being handled and its type, and the variables of
// the running trigger. Command strings run from windows, keys, timers and code get an empty context.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace components
{
class ScriptComponent;
}

namespace scripting
{

struct EventData;
class EventType;
struct ScriptStep;

// The faults a loaded script has logged already, each told once per game: the
// parsed triggers are shared between loads and carry no such marks.
struct ToldOnce {
    // True the first time a place (a trigger, a call) reports the fault of that number.
    bool first(const void* place, size_t fault) { return told.emplace(place, fault).second; }
    bool already(const void* place, size_t fault) const { return told.count({ place, fault }) > 0; }

    // Looked up only, never walked.
    std::set<std::pair<const void*, size_t>> told;
};

struct EvaluationContext {
    const EventData* event = nullptr;
    const EventType* eventType = nullptr;
    const components::ScriptComponent* triggerVariables = nullptr;
    std::string triggerName;
    // The step of the running trigger being run, null between steps.
    const ScriptStep* step = nullptr;
    // The running script's record of faults told; null outside a script, where
    // each expression and trigger marks its own.
    ToldOnce* toldOnce = nullptr;

    // Where a fault of the running step lies, as the start of a log message:
    // "Script 'FILE', trigger \"NAME\", line N: "; empty outside a trigger.
    std::string describePlace() const;

    // The running trigger's variable of that name, else the event's parameter of that name as text;
    // nothing when neither has it.
    std::optional<std::string> getText(const std::string& name) const;
    // The leading number of the text, 0 when there is none.
    double getNumber(const std::string& name) const;
    // True when the text's number lies within 1e-5 of 1.
    bool getBool(const std::string& name) const;
};

} // namespace scripting
