/*
 * Turns a scenario's script file and the global script into one ParsedScript and runs its triggers
 * when an event arrives. The constructor reads the scenario's bytes and either shares a parse made
 * from equal input or has parse() make a new one; after that the parse is only read. handleEvent
 * runs the triggers indexed under the event. Their commands can raise events that come back into
 * handleEvent on the same object, so the depth, the run count and the flags are members shared by
 * inner and outer calls.
 */
#include "scripting/Script.h"

#include "events/EventType.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptFileParser.h"
#include "scripting/ScriptMethod.h"
#include "scripting/ScriptState.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace scripting
{

namespace
{

// Whether the global script is there and readable, and its bytes when it is.
ParsedScript::Global readGlobal(const std::string& path, std::vector<char>& bytes)
{
    // A missing or unreadable file must leave no bytes, since the reuse check compares them with
    // the empty globalBytes kept by such a parse.
    bytes.clear();
    if (std::optional<std::vector<char>> read = t2d::utils::readBinaryFile(path)) {
        bytes = std::move(*read);
        return ParsedScript::Global::Read;
    }
    // This form reports failure through the error code instead of throwing; if the check itself
    // fails it yields false and the file counts as Missing.
    std::error_code error;
    return std::filesystem::exists(path, error) ? ParsedScript::Global::Unreadable
                                                : ParsedScript::Global::Missing;
}

} // namespace

Script::Script(const std::string& path, CommandManager& commands, QueryManager& queries,
    state::EntityManager& entities, const std::string& name, replay::GameLogWriter& gameLog,
    const std::shared_ptr<const ParsedScript>& reusable)
    : Script(path, getGlobalScriptPath(), commands, queries, entities, name, &gameLog, reusable)
{
}

Script::Script(const std::string& path, const std::string& globalPath, CommandManager& commands,
    const QueryManager& queries, state::EntityManager& entities, const std::string& name,
    replay::GameLogWriter* gameLog, const std::shared_ptr<const ParsedScript>& reusable)
    : name_(name)
    , gameLog_(gameLog)
    , commands_(&commands)
    , entities_(&entities)
{
    std::optional<std::vector<char>> scenario = t2d::utils::readBinaryFile(path);
    // Equal text is not enough to share a parse: its triggers are tied to the command manager and
    // the entities, so these must be the same objects, and its warnings depend on the player-only
    // count. An unreadable scenario file goes on to parse() to get its error.
    if (reusable && scenario && reusable->scenarioBytes == scenario && reusable->path == path
        && reusable->globalPath == globalPath && reusable->commands == &commands
        && reusable->queries == &queries && reusable->entities == &entities
        && reusable->playerOnlyCommands == commands.getPlayerOnlyCount()) {
        // NotRead means that the scenario's file failed to parse or that globalPath is empty; the
        // global file had no part in that result and need not be compared.
        bool same = reusable->global == ParsedScript::Global::NotRead;
        if (!same) {
            // The global script as the parse would find it now.
            std::vector<char> bytes;
            same = readGlobal(globalPath, bytes) == reusable->global && bytes == reusable->globalBytes;
        }
        if (same) {
            parsed_ = reusable;
            for (const std::string& note : parsed_->notes)
                logger_log(3, "%s", note.c_str());
            return;
        }
    }
    parsed_ = parse(path, globalPath, commands, queries, entities, std::move(scenario));
}

std::shared_ptr<const ParsedScript> Script::parse(const std::string& path, const std::string& globalPath,
    CommandManager& commands, const QueryManager& queries, state::EntityManager& entities,
    std::optional<std::vector<char>> scenario)
{
    auto parsed = std::make_shared<ParsedScript>();
    parsed->path = path;
    parsed->globalPath = globalPath;
    parsed->commands = &commands;
    parsed->queries = &queries;
    parsed->entities = &entities;
    parsed->playerOnlyCommands = commands.getPlayerOnlyCount();
    if (!scenario) {
        parsed->parseError = "Can't open file: " + path;
        return parsed;
    }
    parsed->scenarioBytes = std::move(scenario);
    auto note = [&parsed](std::string line) {
        logger_log(3, "%s", line.c_str());
        parsed->notes.push_back(std::move(line));
    };
    ScriptFileParser parser(&queries, commands, entities);
    auto warn = [&parser, &note](const std::string& file) {
        for (const std::string& warning : parser.takeWarnings())
            note("Script '" + t2d::utils::stripLibraryDirectory(file) + "': " + warning);
    };
    const std::vector<char>& bytes = *parsed->scenarioBytes;
    const bool scenarioRead
        = parser.read(std::string_view(bytes.data(), bytes.size()), t2d::utils::stripLibraryDirectory(path));
    // Called after each file because a warning's text has a line and column but no file name.
    warn(path);
    if (scenarioRead && !globalPath.empty()) {
        parsed->global = readGlobal(globalPath, parsed->globalBytes);
        if (parsed->global == ParsedScript::Global::Missing)
            note("Missing file: " + globalPath);
        else if (parsed->global == ParsedScript::Global::Unreadable)
            note("Can't open: " + globalPath);
        else {
            parser.read(std::string_view(parsed->globalBytes.data(), parsed->globalBytes.size()),
                t2d::utils::stripLibraryDirectory(globalPath));
            warn(globalPath);
        }
    }
    // Names are checked after both files, because a trigger in the global script may set a
    // variable that a scenario trigger reads.
    parser.finish();
    parsed->parseError = parser.getError();
    parsed->nameProblems = parser.getNameProblems();
    for (const ScriptProblem& problem : parsed->nameProblems)
        note("Script: " + problem.describe());
    parsed->triggers = parser.takeTriggers();
    // The index holds plain pointers to triggers owned by the vector above, so none may be removed
    // while the parse lives.
    for (const auto& trigger : parsed->triggers)
        for (EventId event : trigger->getEvents())
            parsed->eventTriggers[static_cast<size_t>(event)].push_back(trigger.get());
    return parsed;
}

std::string Script::getGlobalScriptPath()
{
    return t2d::utils::getExecutableDirectory() + "data/scripts/global.script";
}

const std::vector<ScriptProblem>& Script::getNameProblems() const
{
    static const std::vector<ScriptProblem> kNone;
    return parsed_ ? parsed_->nameProblems : kNone;
}

const std::vector<std::unique_ptr<Trigger>>& Script::getTriggers() const
{
    static const std::vector<std::unique_ptr<Trigger>> kNone;
    return parsed_ ? parsed_->triggers : kNone;
}

const std::vector<Trigger*>& Script::getTriggersFor(EventId event) const
{
    static const std::vector<Trigger*> kNone;
    const auto index = static_cast<size_t>(event);
    return parsed_ && index < parsed_->eventTriggers.size() ? parsed_->eventTriggers[index] : kNone;
}

void Script::handleEvent(const EventData& event, const EventType& type)
{
    const std::vector<Trigger*>& triggers = getTriggersFor(event.type);
    if (triggers.empty() || !entities_ || !commands_)
        return;
    if (!findTurnCounter(*entities_))
        return;
    // Only the outermost call starts the count and the log flags anew; a nested one adds to the
    // totals of the event that caused it.
    if (nesting_ == 0) {
        runs_ = 0;
        nestingLogged_ = false;
        runsLogged_ = false;
    }
    // A trigger whose commands raise its own event again (spawning on EntitySpawned) would recurse
    // until the stack runs out.
    if (nesting_ >= kMaxNesting) {
        if (!nestingLogged_)
            logger_log(3, "Script: triggers nested more than %d deep, the triggers of event %s are skipped",
                kMaxNesting, getEventIdName(event.type));
        nestingLogged_ = true;
        return;
    }
    ++nesting_;
    // The destructor lowers the depth on each way out, the early return for GameOver included. A
    // missed decrement would keep nesting_ above 0, and the run count would not restart.
    struct Leave {
        int& nesting;
        ~Leave() { --nesting; }
    } leave { nesting_ };

    // The triggers of GameOver are the one exception to the game's end stopping every trigger: they
    // run when the game ends (every command that ends it raises the event once). A GameOver raised again
    // while they run would only repeat them.
    const bool gameOver = event.type == EventId::GameOver;
    if (gameOver && runningGameOver_)
        return;
    // Only the call that set the flag may clear it: an event of another type handled while
    // GameOver's triggers run has active false and leaves the flag set.
    struct GameOverRun {
        bool& running;
        bool active;
        ~GameOverRun()
        {
            if (active)
                running = false;
        }
    } gameOverRun { runningGameOver_, gameOver };
    if (gameOver)
        runningGameOver_ = true;

    EvaluationContext context;
    context.event = &event;
    context.eventType = &type;
    context.toldOnce = &told_;
    for (const Trigger* trigger : triggers) {
        if (!gameOver && isGameOver(*entities_))
            break;
        // A trigger that raises its own event more than once doubles the runs at each level: within
        // the depth bound that is still billions of runs.
        if (runs_ >= kMaxRunsPerEvent) {
            if (!runsLogged_)
                logger_log(3,
                    "Script: more than %d trigger runs for one event, the triggers of event %s "
                    "and the rest are skipped",
                    kMaxRunsPerEvent, getEventIdName(event.type));
            runsLogged_ = true;
            break;
        }
        // Counted before the run, so that events raised inside already see it. Once nested calls
        // use up the bound, the outer loops stop at the same test.
        ++runs_;
        trigger->run(context, gameLog_);
    }
    // Also reached when the loop stopped at its first trigger because the game was already over:
    // the triggers are skipped, the autosave still runs.
    if (event.type == EventId::ActionCompleted && isGameOver(*entities_))
        commands_->execute(ScriptMethod("autosave"), context);
}

} // namespace scripting
