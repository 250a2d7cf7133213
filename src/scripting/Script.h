// A scenario's script: the triggers of the scenario's script file followed by those of the global
// script, and for each event type the triggers that wait for it. The event manager hands it every
// raised event after the typed subscribers. Built by the state builder; a script with a parse error
// is never installed.
#pragma once

#include "events/EventData.h"
#include "events/ScriptEventHandler.h"
#include "scripting/ScriptFileParser.h"
#include "scripting/Trigger.h"

#include <array>
#include <memory>
#include <optional>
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
class EventType;
class QueryManager;

class Script : public ScriptEventHandler
{
public:
    // A script without triggers.
    Script() = default;
    // Reads the scenario's script file at path, then the global script beside the executable
    // ("data/scripts/global.script"); name is the state's "script" value, saved back with the game.
    // Never throws: a fault is in getParseError.
    Script(const std::string& path, CommandManager& commands, QueryManager& queries,
        state::EntityManager& entities, const std::string& name, replay::GameLogWriter& gameLog);
    // The same with the global script's path given; an empty globalPath reads none.
    Script(const std::string& path, const std::string& globalPath, CommandManager& commands,
        const QueryManager& queries, state::EntityManager& entities, const std::string& name,
        replay::GameLogWriter* gameLog);
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    virtual ~Script() = default;

    // Where the game reads the global script.
    static std::string getGlobalScriptPath();

    // The reason the script could not be read, or null when both files parsed.
    const std::string* getParseError() const { return parseError_ ? &*parseError_ : nullptr; }
    const std::string& getName() const { return name_; }
    // Names the script reads that nothing gives a value (logged as warnings when it is read); empty
    // when the script did not parse.
    const std::vector<ScriptProblem>& getNameProblems() const { return nameProblems_; }

    // Every trigger read, scenario file first; those read before a parse error stay.
    const std::vector<std::unique_ptr<Trigger>>& getTriggers() const { return triggers_; }
    // The triggers of one event in reading order, a trigger once for each time its header names it.
    const std::vector<Trigger*>& getTriggersFor(EventId event) const;

    // Runs the script's triggers for the event, in reading order, until the game is over; the triggers
    // of GameOver itself run all, once, when the game ends. After the game is over a completed action
    // runs "autosave" when some trigger waits for completed actions.
    // Events raised by the triggers' commands are handled inside, up to kMaxNesting deep; deeper ones
    // are skipped. One outer event runs at most kMaxRunsPerEvent triggers, its nested events' included;
    // the rest are skipped. Each bound, once reached, is logged once for the outer event.
    void handleEvent(const EventData& event, const EventType& type) override;

    static constexpr int kMaxNesting = 32;
    // Generous for a turn's "iterateUnits" over every unit; small enough that a trigger which raises
    // its own event twice (fanning out) ends at once.
    static constexpr int kMaxRunsPerEvent = 4096;

private:
    std::string name_;
    std::optional<std::string> parseError_;
    std::vector<ScriptProblem> nameProblems_;
    std::vector<std::unique_ptr<Trigger>> triggers_;
    std::array<std::vector<Trigger*>, kEventTypeCount> eventTriggers_;
    replay::GameLogWriter* gameLog_ = nullptr;
    CommandManager* commands_ = nullptr;
    state::EntityManager* entities_ = nullptr;
    // How many handleEvent calls are running, the outermost included.
    int nesting_ = 0;
    // Triggers run since the outer event began, and whether each bound was already logged for it.
    int runs_ = 0;
    bool nestingLogged_ = false;
    bool runsLogged_ = false;
    // GameOver's triggers are running.
    bool runningGameOver_ = false;
};

} // namespace scripting
