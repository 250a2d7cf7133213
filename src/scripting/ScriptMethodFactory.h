// Parses command strings such as `showWindow("objectives");` into command steps for the command
// manager: the strings of window layouts, buttons, key bindings, timers and the program's own. One
// instance, shared by every user of command strings; it holds the query registry the arguments'
// expressions call.
#pragma once

#include "scripting/ScriptMethod.h"
#include "scripting/ScriptScanner.h"

#include <string>
#include <string_view>

namespace scripting
{

class QueryManager;

class ScriptMethodFactory
{
public:
    // Without a query registry: an argument that calls a query does not parse.
    ScriptMethodFactory() = default;
    explicit ScriptMethodFactory(const QueryManager& queries)
        : queries_(&queries)
    {
    }
    ScriptMethodFactory(const ScriptMethodFactory&) = delete;
    ScriptMethodFactory& operator=(const ScriptMethodFactory&) = delete;

    // Splits the text at ";" into calls, one command step each, in written order; empty statements
    // are skipped. When a call has a fault, `error` receives "Line L, col C: message" (the last such
    // fault) and the faulty call is left out; callers then run none of the list. `error` is emptied
    // first.
    ScriptStepList parse(std::string_view text, std::string& error) const;

    const QueryManager* getQueryManager() const { return queries_; }

private:
    const QueryManager* queries_ = nullptr;
};

} // namespace scripting
