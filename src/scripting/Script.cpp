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

Script::Script(const std::string& path, CommandManager& commands, QueryManager& queries,
    state::EntityManager& entities, const std::string& name, replay::GameLogWriter& gameLog)
    : Script(path, getGlobalScriptPath(), commands, queries, entities, name, &gameLog)
{
}

Script::Script(const std::string& path, const std::string& globalPath, CommandManager& commands,
    const QueryManager& queries, state::EntityManager& entities, const std::string& name,
    replay::GameLogWriter* gameLog)
    : name_(name)
    , gameLog_(gameLog)
    , commands_(&commands)
    , entities_(&entities)
{
    std::optional<std::vector<char>> scenario = t2d::utils::readBinaryFile(path);
    if (!scenario) {
        parseError_ = "Can't open file: " + path;
        return;
    }
    ScriptFileParser parser(&queries, commands, entities);
    auto warn = [&parser](const std::string& file) {
        for (const std::string& warning : parser.takeWarnings())
            logger_log(
                3, "Script '%s': %s", t2d::utils::stripLibraryDirectory(file).c_str(), warning.c_str());
    };
    const bool scenarioRead = parser.read(
        std::string_view(scenario->data(), scenario->size()), t2d::utils::stripLibraryDirectory(path));
    warn(path);
    if (scenarioRead && !globalPath.empty()) {
        std::error_code error;
        if (!std::filesystem::exists(globalPath, error)) {
            logger_log(3, "Missing file: %s", globalPath.c_str());
        } else if (std::optional<std::vector<char>> global = t2d::utils::readBinaryFile(globalPath)) {
            parser.read(std::string_view(global->data(), global->size()),
                t2d::utils::stripLibraryDirectory(globalPath));
            warn(globalPath);
        } else {
            logger_log(3, "Can't open: %s", globalPath.c_str());
        }
    }
    parser.finish();
    parseError_ = parser.getError();
    nameProblems_ = parser.getNameProblems();
    for (const ScriptProblem& problem : nameProblems_)
        logger_log(3, "Script: %s", problem.describe().c_str());
    triggers_ = parser.takeTriggers();
    for (const auto& trigger : triggers_)
        for (EventId event : trigger->getEvents())
            eventTriggers_[static_cast<size_t>(event)].push_back(trigger.get());
}

std::string Script::getGlobalScriptPath()
{
    return t2d::utils::getExecutableDirectory() + "data/scripts/global.script";
}

const std::vector<Trigger*>& Script::getTriggersFor(EventId event) const
{
    static const std::vector<Trigger*> kNone;
    const auto index = static_cast<size_t>(event);
    return index < eventTriggers_.size() ? eventTriggers_[index] : kNone;
}

void Script::handleEvent(const EventData& event, const EventType& type)
{
    const std::vector<Trigger*>& triggers = getTriggersFor(event.type);
    if (triggers.empty() || !entities_ || !commands_)
        return;
    if (!findTurnCounter(*entities_))
        return;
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
        ++runs_;
        trigger->run(context, gameLog_);
    }
    if (event.type == EventId::ActionCompleted && isGameOver(*entities_))
        commands_->execute(ScriptMethod("autosave"), context);
}

} // namespace scripting
