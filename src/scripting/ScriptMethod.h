// One parsed command call (its name and argument expressions) and one step of a parsed command list:
// what command strings and the action blocks of script files are compiled to.
#pragma once

#include "scripting/Expr.h"
#include "scripting/Token.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scripting
{

class QueryManager;
struct ExpressionScratch;

class ScriptMethod
{
public:
    explicit ScriptMethod(std::string name, std::vector<std::unique_ptr<Expr>> arguments = {})
        : name_(std::move(name))
        , arguments_(std::move(arguments))
    {
    }
    // One command from its tokens: a name, optionally followed by "(" arguments ")". On a fault error
    // receives the message (the last one when there are several) and the object must be dropped;
    // error is left untouched otherwise. A "spawn" given two arguments gets a third, 0. The arguments
    // are parsed with the caller's working stacks.
    ScriptMethod(std::vector<Token>& tokens, const QueryManager* queries, ExpressionScratch& scratch,
        std::string& error);

    const std::string& getName() const { return name_; }
    size_t getArgumentCount() const { return arguments_.size(); }
    // Null when k is not below the count.
    const Expr* getArgument(size_t k) const { return k < arguments_.size() ? arguments_[k].get() : nullptr; }

private:
    std::string name_;
    std::vector<std::unique_ptr<Expr>> arguments_;
};

// One step: an optional condition, the index of the step to go on with when the condition does not
// hold (-1 for none) and an optional command. A parsed command string is a list of command steps.
struct ScriptStep {
    std::unique_ptr<Expr> condition;
    int64_t target = -1;
    std::unique_ptr<ScriptMethod> command;
    // Where the command begins: its file as the log shows it and the line and column (empty and 0
    // when not read from a file), for checks and for the messages of the step's faults.
    std::string file;
    int line = 0;
    int column = 0;
};

using ScriptStepList = std::vector<ScriptStep>;

} // namespace scripting
