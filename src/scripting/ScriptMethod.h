// One parsed command call (its name and argument expressions) and one step of a parsed command list.
#pragma once

#include "scripting/Expr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scripting
{

class ScriptMethod
{
public:
    explicit ScriptMethod(std::string name, std::vector<std::unique_ptr<Expr>> arguments = {})
        : name_(std::move(name))
        , arguments_(std::move(arguments))
    {
    }

    const std::string& getName() const { return name_; }
    size_t getArgumentCount() const { return arguments_.size(); }
    // Null when k is not below the count.
    const Expr* getArgument(size_t k) const { return k < arguments_.size() ? arguments_[k].get() : nullptr; }

private:
    std::string name_;
    std::vector<std::unique_ptr<Expr>> arguments_;
};

// A parsed command string is a list of command steps {no condition, no target, command}.
struct ScriptStep {
    std::unique_ptr<Expr> condition;
    int64_t target = -1;
    std::unique_ptr<ScriptMethod> command;
};

using ScriptStepList = std::vector<ScriptStep>;

} // namespace scripting
