// Holds the system's named commands and runs them: single parsed calls, parsed command lists and
// command strings. Arguments are evaluated when a call runs and converted to the command's
// signature. Also owns the gate that refuses user-triggered commands while a game loads.
#pragma once

#include "events/CallableTraits.h"
#include "events/Signature.h"
#include "scripting/ScriptMethod.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace scripting
{

class ScriptMethodFactory;
struct EvaluationContext;

class CommandManager
{
public:
    // The evaluated arguments of one call: the texts and the numbers, each in argument order.
    struct ArgumentValues {
        static constexpr unsigned kMaxArguments = 15;
        std::array<std::string, kMaxArguments> strings;
        std::array<double, kMaxArguments> numbers {};
    };

    // One registration of a command name.
    struct Command {
        Signature signature;
        std::function<void(const ArgumentValues&)> invoke; // calls the typed callable
        std::string helpText;
        const void* owner;
        // Counts registrations over all names: the order they were made in.
        uint64_t sequence = 0;
    };

    explicit CommandManager(ScriptMethodFactory& factory);
    CommandManager(const CommandManager&) = delete;
    CommandManager& operator=(const CommandManager&) = delete;

    // Registers a command. The callable's parameter list gives its signature; it must be one of
    // (), (string), (float), (string, string, string), (unsigned), (unsigned, unsigned), (unsigned,
    // int), (string, string), (int, string, unsigned), (unsigned, float, float), (unsigned, string),
    // (unsigned, float), (string, float), (int, string, unsigned, string). Strings arrive as const
    // references. A name registered again keeps its first registration as the one that runs.
    template <class F>
    void addCommand(
        const std::string& name, F callable, std::string helpText = {}, const void* owner = nullptr)
    {
        addTyped(name, typename CallableTraits<F>::Function(std::move(callable)), std::move(helpText), owner);
    }

    void removeCommand(const std::string& name);
    // Removes every registration of the owner; the names stay known (for completion).
    void removeCommands(const void* owner);

    void execute(const ScriptMethod& call, const EvaluationContext& context);
    // Runs the command calls of a parsed list in order; steps without a call are skipped.
    void executeAll(const ScriptStepList& steps, const EvaluationContext& context);
    // The same behind the user-command gate: for scripts the user triggers from window layouts.
    void executeUserCommands(const ScriptStepList& steps, const EvaluationContext& context);
    // Parses and runs a command string with an empty context. When the text does not parse nothing of
    // it runs, *error (when given) receives the parser's message and the result is false.
    bool run(const std::string& text, std::string* error = nullptr);

    // The registration that runs for the name, or null: what a checker asks before a script runs.
    const Command* findCommand(const std::string& name) const;

    // The names the owner registered and still holds, in the order of registration.
    std::vector<std::string> getCommandNamesOf(const void* owner) const;

    // Every known name that begins with the prefix (byte-wise), in ascending order.
    std::vector<std::string> getCommandNamesStartingWith(const std::string& prefix) const;

    // Marks a command as the player's own (settings): it runs from the console, key bindings and the
    // game's windows, but a call from a scenario trigger (a context naming a trigger) is refused with
    // a warning, so that a scenario can't change what the player chose (the account, say).
    void setPlayerOnly(const std::string& name) { playerOnly_.insert(name); }
    bool isPlayerOnly(const std::string& name) const { return playerOnly_.count(name) > 0; }
    // Only grows: an equal count is the same set.
    size_t getPlayerOnlyCount() const { return playerOnly_.size(); }

    void setUserCommandsAccepted(bool accepted) { userCommandsAccepted_ = accepted; }
    bool areUserCommandsAccepted() const { return userCommandsAccepted_; }

private:
    static constexpr bool isCommandSignature(Signature signature)
    {
        for (const char* letters :
            { "", "s", "f", "sss", "u", "uu", "ui", "ss", "isu", "uff", "us", "uf", "sf", "isus" })
            if (makeSignature(letters) == signature)
                return true;
        return false;
    }
    static unsigned toUnsigned(double value);
    static int toInt(double value);

    // Hands out the evaluated arguments in parameter order, each converted by its letter.
    class ArgumentCursor
    {
    public:
        explicit ArgumentCursor(const ArgumentValues& values)
            : values_(values)
        {
        }
        template <class T> decltype(auto) next()
        {
            if constexpr (std::is_same_v<T, const std::string&>)
                return static_cast<const std::string&>(values_.strings[nextString_++]);
            else if constexpr (std::is_same_v<T, unsigned>)
                return toUnsigned(values_.numbers[nextNumber_++]);
            else if constexpr (std::is_same_v<T, int>)
                return toInt(values_.numbers[nextNumber_++]);
            else
                return static_cast<float>(values_.numbers[nextNumber_++]);
        }

    private:
        const ArgumentValues& values_;
        unsigned nextString_ = 0;
        unsigned nextNumber_ = 0;
    };

    template <class... Args>
    void addTyped(const std::string& name, std::function<void(Args...)> callable, std::string helpText,
        const void* owner)
    {
        constexpr Signature signature = signatureOf<Args...>();
        static_assert(isCommandSignature(signature), "no command takes this parameter list");
        addRegistration(name,
            Command { signature,
                [f = std::move(callable)](const ArgumentValues& values) {
                    ArgumentCursor cursor(values);
                    // Braces fix the order in which the arguments are taken.
                    std::apply(f, std::tuple<Args...> { cursor.template next<Args>()... });
                },
                std::move(helpText), owner, 0 });
    }

    void addRegistration(const std::string& name, Command command);

    ScriptMethodFactory& factory_;
    // Shared so that a command removed while it runs lives until its call returns.
    std::map<std::string, std::vector<std::shared_ptr<Command>>> commands_;
    bool userCommandsAccepted_ = true;
    std::set<std::string> playerOnly_;
    uint64_t nextSequence_ = 1;
};

} // namespace scripting
