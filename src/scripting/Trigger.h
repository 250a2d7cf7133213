// One trigger of a script: its name, the events it waits for, the conditions that must all hold and
// its compiled actions (steps with conditions and jump targets). Built by the script file parser;
// the script runs it for each of its events.
#pragma once

#include "events/EventData.h"
#include "scripting/Expr.h"
#include "scripting/ScriptMethod.h"

#include <set>
#include <string>
#include <vector>

namespace replay
{
class GameLogWriter;
}
namespace state
{
class EntityManager;
}

namespace scripting
{

class CommandManager;
struct EvaluationContext;

class Trigger
{
public:
    Trigger(std::string name, std::vector<EventId> events, std::vector<ExprPtr> conditions,
        ScriptStepList steps, CommandManager& commands, state::EntityManager& entities)
        : name_(std::move(name))
        , events_(std::move(events))
        , conditions_(std::move(conditions))
        , steps_(std::move(steps))
        , commands_(commands)
        , entities_(entities)
    {
    }
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    const std::string& getName() const { return name_; }
    // As the header names them, repeats included.
    const std::vector<EventId>& getEvents() const { return events_; }
    const std::vector<ExprPtr>& getConditions() const { return conditions_; }
    const ScriptStepList& getSteps() const { return steps_; }
    CommandManager& getCommandManager() const { return commands_; }
    state::EntityManager& getEntityManager() const { return entities_; }

    // Tests the conditions against the context and, when all hold, walks the steps; a step's command
    // that ends the game is written to the log (when given) and stops the walk; a trigger that starts
    // after the game is over (one of GameOver's) walks all its steps. The context carries
    // this trigger's variables and name while it runs and is emptied of both at the end.
    void run(EvaluationContext& context, replay::GameLogWriter* log) const;

private:
    // A step whose command the game lacks, or gives too few arguments, is skipped; the first
    // time, the log names the trigger, the line and the command.
    bool canRun(size_t position, const ScriptStep& step, EvaluationContext& context) const;

    std::string name_;
    std::vector<EventId> events_;
    std::vector<ExprPtr> conditions_;
    ScriptStepList steps_;
    CommandManager& commands_;
    state::EntityManager& entities_;
    // Steps already reported by canRun when the context keeps no record: a fault
    // is told once, however often the trigger runs.
    mutable std::set<size_t> reportedSteps_;
};

} // namespace scripting
