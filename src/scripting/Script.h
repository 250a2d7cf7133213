// A scenario's script: the triggers of the scenario's script file followed by those of the global
// script, and for each event type the triggers that wait for it. The event manager hands it every
// raised event after the typed subscribers. Built by the state builder; a script with a parse error
// is never installed.
#pragma once

#include "events/EventData.h"
#include "events/ScriptEventHandler.h"
#include "scripting/EvaluationContext.h"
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

// What a scenario's script file and the global script parse to, with the bytes
// and collaborators it was parsed from. Running the triggers never changes it,
// so loads of the same files over the same graph share one.
struct ParsedScript {
    // How the global script was found; it is read only after the scenario's file parsed.
    enum class Global { NotRead, Missing, Unreadable, Read };

    std::string path;
    std::string globalPath;
    // Empty when the scenario's file could not be read.
    std::optional<std::vector<char>> scenarioBytes;
    Global global = Global::NotRead;
    std::vector<char> globalBytes;
    const CommandManager* commands = nullptr;
    const QueryManager* queries = nullptr;
    const state::EntityManager* entities = nullptr;
    // The parse warns about calls of these commands.
    size_t playerOnlyCommands = 0;

    std::optional<std::string> parseError;
    std::vector<ScriptProblem> nameProblems;
    // What the parse logged, logged again by each load that shares it.
    std::vector<std::string> notes;
    std::vector<std::unique_ptr<Trigger>> triggers;
    std::array<std::vector<Trigger*>, kEventTypeCount> eventTriggers;
};

class Script : public ScriptEventHandler
{
public:
    // A script without triggers.
    Script() = default;
    // Reads the scenario's script file at path, then the global script beside the executable
    // ("data/scripts/global.script"); name is the state's "script" value, saved back with the game.
    // Never throws: a fault is in getParseError.
    Script(const std::string& path, CommandManager& commands, QueryManager& queries,
        state::EntityManager& entities, const std::string& name, replay::GameLogWriter& gameLog,
        const std::shared_ptr<const ParsedScript>& reusable = nullptr);
    // The same with the global script's path given; an empty globalPath reads none.
    // reusable: a parse made before, taken instead of parsing again when it came
    // from the same paths, the same bytes of both files and the same collaborators.
    Script(const std::string& path, const std::string& globalPath, CommandManager& commands,
        const QueryManager& queries, state::EntityManager& entities, const std::string& name,
        replay::GameLogWriter* gameLog, const std::shared_ptr<const ParsedScript>& reusable = nullptr);
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    virtual ~Script() = default;

    // Where the game reads the global script.
    static std::string getGlobalScriptPath();

    // The reason the script could not be read, or null when both files parsed.
    const std::string* getParseError() const
    {
        return parsed_ && parsed_->parseError ? &*parsed_->parseError : nullptr;
    }
    const std::string& getName() const { return name_; }
    // Names the script reads that nothing gives a value (logged as warnings when it is read); empty
    // when the script did not parse.
    const std::vector<ScriptProblem>& getNameProblems() const;
    // The parse this script runs, to hand to the next load of the same files; null for none.
    const std::shared_ptr<const ParsedScript>& getParsed() const { return parsed_; }

    // Every trigger read, scenario file first; those read before a parse error stay.
    const std::vector<std::unique_ptr<Trigger>>& getTriggers() const;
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
    static std::shared_ptr<const ParsedScript> parse(const std::string& path, const std::string& globalPath,
        CommandManager& commands, const QueryManager& queries, state::EntityManager& entities,
        std::optional<std::vector<char>> scenario);

    std::string name_;
    std::shared_ptr<const ParsedScript> parsed_;
    // The faults of this game's runs already logged: the shared parse keeps none.
    ToldOnce told_;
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
