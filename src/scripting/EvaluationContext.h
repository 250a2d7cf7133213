// What an expression is evaluated against: the event being handled and its type, and the variables of
// the running trigger. Command strings run from windows, keys, timers and code get an empty context.
#pragma once

#include <optional>
#include <string>

namespace components
{
class ScriptComponent;
}

namespace scripting
{

struct EventData;
class EventType;
struct ScriptStep;

struct EvaluationContext {
    const EventData* event = nullptr;
    const EventType* eventType = nullptr;
    const components::ScriptComponent* triggerVariables = nullptr;
    std::string triggerName;
    // The step of the running trigger being run, null between steps.
    const ScriptStep* step = nullptr;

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
