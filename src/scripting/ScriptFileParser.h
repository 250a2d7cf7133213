// Reads the triggers of script files: the scenario's file and then the global one, as one token
// stream (a scenario file that ends inside a trigger is continued by the global file). Compiles the
// if / else if / else chains of action blocks into steps with jump targets. Used by the script.
#pragma once

#include "events/EventData.h"
#include "scripting/ExpressionParser.h"
#include "scripting/ScriptScanner.h"
#include "scripting/Trigger.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace scripting
{

class QueryManager;

// A mistake found in a script that parsed: where it is and what it is.
struct ScriptProblem {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    // "FILE:LINE:COL: message".
    std::string describe() const
    {
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    }
};

class ScriptFileParser
{
public:
    // How many of the latest tokens a "Did not expect" message lists.
    static constexpr size_t kShownRecentTokens = 32;

    ScriptFileParser(const QueryManager* queries, CommandManager& commands, state::EntityManager& entities);

    // Reads one file's text (lines count from 1 again); false once a fault is set, after which
    // nothing more is read. file is the name the steps read from it carry for messages.
    bool read(std::string_view text, const std::string& file = {});
    // After the last file: a trigger left open is the fault "Error: Premature end of file.".
    void finish();

    const std::optional<std::string>& getError() const { return error_; }
    // What was read but will be refused when it runs (calls of the player's own commands), each as
    // "Line N, col M: ..."; taken after each file so that the caller can name the file.
    std::vector<std::string> takeWarnings() { return std::move(warnings_); }
    // The names read that nothing gives a value, found by finish once every file is read: a bare name
    // that is neither a variable its trigger sets nor a parameter of its events, and a triggerVar of a
    // variable that no trigger sets. Each name once, at its first use.
    const std::vector<ScriptProblem>& getNameProblems() const { return nameProblems_; }
    // The triggers completed so far, in the order they were read.
    std::vector<std::unique_ptr<Trigger>> takeTriggers() { return std::move(triggers_); }

private:
    enum class State { TopLevel, TriggerEvents, ConditionTokens, AfterConditions, ActionTokens };
    enum class BlockKind { If, ElseIf, Else };

    void handle(TokenType type);
    void handleAction(TokenType type);
    void beginBlock();
    void addCommand();
    void closeBlock();
    void endTrigger();
    void resetTrigger();
    void fail(const std::string& message);
    // Notes the names an expression of the current trigger reads, and for setTriggerVar the variable
    // it sets.
    void noteNames(const Expr* expression);
    void noteCommandNames(const ScriptMethod& method);
    void checkNames();
    std::string invalidTokenMessage() const;

    const QueryManager* queries_;
    CommandManager& commands_;
    state::EntityManager& entities_;
    ScriptScanner scanner_;
    // The name of the file being read.
    std::string file_;
    std::optional<std::string> error_;
    std::vector<std::string> warnings_;
    std::vector<std::unique_ptr<Trigger>> triggers_;

    // A name an expression reads: bare (scope is the trigger it is read in) or through triggerVar (scope
    // is the trigger named).
    struct NameUse {
        std::string file;
        int line = 0;
        int column = 0;
        std::string scope;
        std::string name;
        bool triggerVar = false;
    };
    std::vector<NameUse> nameUses_;
    // Trigger name -> the variables set for it, and the parameters of the events it waits for.
    std::map<std::string, std::set<std::string>> setVariables_;
    std::map<std::string, std::set<std::string>> eventParameters_;
    std::vector<ScriptProblem> nameProblems_;

    State state_ = State::TopLevel;
    // The trigger being built.
    std::string name_;
    std::vector<EventId> events_;
    std::vector<ExprPtr> conditions_;
    ScriptStepList steps_;
    // The tokens of the condition or command being read.
    std::vector<Token> collected_;
    // Where the first of them was read.
    int commandLine_ = 0;
    int commandColumn_ = 0;
    // Shared by every condition and command of the files read.
    ExpressionScratch scratch_;
    // Within the actions.
    int parenDepth_ = 0;
    // The command's closing parenthesis has just been read, ending where ";" must follow.
    bool commandClosed_ = false;
    int closedLine_ = 0;
    int closedColumn_ = 0;
    int blockDepth_ = 0;
    ExprPtr pendingCondition_;
    bool pendingElse_ = false;
    int64_t blockFirstStep_ = -1;
    std::vector<size_t> exitSteps_;
    BlockKind blockKind_ = BlockKind::If;
    size_t blockCommands_ = 0;
    // An if or else-if block has just closed, so an else may follow.
    bool chainOpen_ = false;
};

} // namespace scripting
