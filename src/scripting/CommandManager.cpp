/*
 * Keeps a list of registrations for each command name and runs the first of them when a parsed
 * call arrives. A command string passes through the factory's parser to executeAll and then
 * execute, which checks the call, evaluates its arguments and invokes the callable. A call that is
 * refused, or whose callable throws a std::exception, is logged and the steps after it still run.
 * Only executeUserCommands looks at the user-command gate.
 */
#include "scripting/CommandManager.h"

#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace scripting
{

CommandManager::CommandManager(ScriptMethodFactory& factory)
    : factory_(factory)
{
}

void CommandManager::addRegistration(const std::string& name, Command command)
{
    // Replaces the 0 that addTyped fills in. Numbers are not reused after a removal, so they order
    // registrations across names.
    command.sequence = nextSequence_++;
    commands_[name].push_back(std::make_shared<Command>(std::move(command)));
}

std::vector<std::string> CommandManager::getCommandNamesOf(const void* owner) const
{
    std::vector<std::pair<uint64_t, std::string>> found;
    for (const auto& [name, registrations] : commands_)
        for (const auto& command : registrations)
            if (command->owner == owner)
                found.emplace_back(command->sequence, name);
    // Pairs sort by sequence first, and as sequences are unique the name never decides.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [sequence, name] : found)
        names.push_back(std::move(name));
    return names;
}

void CommandManager::removeCommand(const std::string& name)
{
    // Drops the name with the registrations of all owners, so completion no longer offers it. A
    // player-only mark on the name stays.
    commands_.erase(name);
}

void CommandManager::removeCommands(const void* owner)
{
    // A list may end up empty but keeps its key, which is why findCommand and execute test for an
    // empty list. If the owner held the first registration, the next one now runs.
    for (auto& [name, registrations] : commands_)
        std::erase_if(
            registrations, [owner](const std::shared_ptr<Command>& c) { return c->owner == owner; });
}

// Rounds to the nearest integer with halves to even (the default rounding mode), then saturates.
unsigned CommandManager::toUnsigned(double value)
{
    if (std::isnan(value))
        return 0;
    double rounded = std::nearbyint(value);
    // The limits are tested before the cast, since converting a double outside the target's range
    // is undefined. 2.5 gives 2, 3.5 gives 4 and -7 gives 0.
    if (rounded <= 0.0)
        return 0;
    if (rounded >= 4294967295.0)
        return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(rounded);
}

int CommandManager::toInt(double value)
{
    if (std::isnan(value))
        return 0;
    double rounded = std::nearbyint(value);
    // Same scheme with signed limits: -2.5 gives -2, and 3e9 gives 2147483647.
    if (rounded <= -2147483648.0)
        return std::numeric_limits<int>::min();
    if (rounded >= 2147483647.0)
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

const CommandManager::Command* CommandManager::findCommand(const std::string& name) const
{
    auto found = commands_.find(name);
    return found == commands_.end() || found->second.empty() ? nullptr : found->second.front().get();
}

void CommandManager::execute(const ScriptMethod& call, const EvaluationContext& context)
{
    const std::string& name = call.getName();
    // Run by a trigger, a fault names the script's file, the trigger and the line.
    const std::string place = context.describePlace();
    auto found = commands_.find(name);
    if (found == commands_.end() || found->second.empty()) {
        logger_log(3, "%sUnhandled command: %s", place.c_str(), name.c_str());
        return;
    }
    // Calls from run() carry an empty context and therefore pass this test.
    if (!context.triggerName.empty() && isPlayerOnly(name)) {
        logger_log(3, "%sCommand '%s' changes the player's settings: refused from the script's trigger '%s'",
            place.c_str(), name.c_str(), context.triggerName.c_str());
        return;
    }
    // Holding the registration keeps its callable alive even when the command removes itself.
    std::shared_ptr<Command> command = found->second.front();
    size_t needed = signatureArgumentCount(command->signature);
    size_t had = call.getArgumentCount();
    // Surplus arguments are accepted but not evaluated, because the loops below stop at needed.
    if (had < needed) {
        logger_log(3, "%sCommand '%s': needed %zu parameters, had %zu", place.c_str(), name.c_str(), needed, had);
        if (!command->helpText.empty())
            logger_log(2, "%s", command->helpText.c_str());
        return;
    }

    // Texts first, then numbers, each in argument order: expressions may have side effects, so the
    // order is fixed.
    ArgumentValues values;
    unsigned strings = 0;
    // For the signature "isu" and the call (5, "a", 7), "a" is evaluated first, then 5 and 7. That
    // leaves strings {"a"} and numbers {5, 7}, which ArgumentCursor puts back into parameter
    // order.
    for (unsigned k = 0; k < needed; ++k)
        if (signatureArgument(command->signature, k) == ArgumentKind::String)
            values.strings[strings++] = call.getArgument(k)->evaluateString(context);
    unsigned numbers = 0;
    for (unsigned k = 0; k < needed; ++k) {
        if (signatureArgument(command->signature, k) == ArgumentKind::String)
            continue;
        const double number = call.getArgument(k)->evaluateNumber(context);
        // Script arithmetic gives an infinity or a NaN for 1/0 or 0/0. Whole numbers take the nearest
        // value (0 for a NaN); a fraction has none, and stored it would make every later save
        // unreadable, so the command is refused.
        if (!std::isfinite(number)) {
            const char* shown = std::isnan(number) ? "NaN" : number > 0 ? "inf" : "-inf";
            // By now the texts and the earlier numbers have been evaluated, so their side effects
            // remain although the command does not run.
            if (signatureArgument(command->signature, k) == ArgumentKind::Float) {
                logger_log(3, "%sCommand '%s': argument %u is not a finite number (%s); the command is refused",
                    place.c_str(), name.c_str(), k + 1, shown);
                return;
            }
            logger_log(3,
                "%sCommand '%s': argument %u is not a finite number (%s); the nearest whole number is used",
                place.c_str(), name.c_str(), k + 1, shown);
        }
        // Stored unconverted; toInt or toUnsigned saturates an infinity when the cursor hands it
        // out.
        values.numbers[numbers++] = number;
    }

    try {
        command->invoke(values);
    } catch (const std::exception& e) {
        logger_log(4, "%sCommand '%s' failed: %s", place.c_str(), name.c_str(), e.what());
    }
}

void CommandManager::executeAll(const ScriptStepList& steps, const EvaluationContext& context)
{
    for (const ScriptStep& step : steps)
        if (step.command)
            execute(*step.command, context);
}

void CommandManager::executeUserCommands(const ScriptStepList& steps, const EvaluationContext& context)
{
    if (!userCommandsAccepted_) {
        logger_log(3, "CommandManager: User commands are not accepted right now.");
        return;
    }
    executeAll(steps, context);
}

bool CommandManager::run(const std::string& text, std::string* error)
{
    std::string parseError;
    ScriptStepList steps = factory_.parse(text, parseError);
    // Written on success too, so a message from an earlier run is cleared.
    if (error)
        *error = parseError;
    if (!parseError.empty())
        return false;
    EvaluationContext empty;
    executeAll(steps, empty);
    return true;
}

std::vector<std::string> CommandManager::getCommandNamesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> names;
    // The map is sorted, so matching names lie side by side and the first mismatch ends the
    // search. An empty prefix lists all names.
    for (auto it = commands_.lower_bound(prefix); it != commands_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        names.push_back(it->first);
    }
    return names;
}

} // namespace scripting
