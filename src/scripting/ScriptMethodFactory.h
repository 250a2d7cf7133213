// Parses command strings such as `showWindow("objectives");` into command steps for the command
// manager. This reader knows the call syntax with number and text literals as arguments; the script
// language's own parser, with full expressions, takes its place behind the same interface.
#pragma once

#include "scripting/ScriptMethod.h"

#include <string>
#include <string_view>

namespace scripting
{

class ScriptMethodFactory
{
public:
    ScriptMethodFactory() = default;
    ScriptMethodFactory(const ScriptMethodFactory&) = delete;
    ScriptMethodFactory& operator=(const ScriptMethodFactory&) = delete;

    // Splits the text at ";" into calls, one command step each, in written order; empty statements
    // are skipped. When a call has a syntax error, `error` receives "Line L, col C: message" (the last
    // such error) and the faulty call is left out; callers then run none of the list. `error` is
    // emptied first.
    ScriptStepList parse(std::string_view text, std::string& error) const;
};

// The value of a quoted string token (quotes included): escapes \" \\ \a \b \f \n \r \t \v are
// resolved; any other escaped character logs a warning and is dropped.
std::string unescapeStringLiteral(std::string_view quoted);

} // namespace scripting
