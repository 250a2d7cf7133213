// Turns a run of scanned tokens into one expression tree: an operator-precedence parser with an
// operator stack and a postfix output queue, then a pass that builds the tree. Used for command
// arguments, trigger conditions, if conditions and, recursively, the arguments of query calls.
#pragma once

#include "scripting/Expr.h"
#include "scripting/Token.h"

#include <cstddef>
#include <string>
#include <vector>

namespace scripting
{

class QueryManager;

// Parses tokens[first, end). The run stops after the first "," outside parentheses; consumed receives
// the count of tokens read ("," included). On a fault error receives the message and the result is
// null; error is left untouched otherwise. Query names are looked up in queries (none known when
// null). MINUS tokens read as signs are rewritten to MinusUnary in the list.
ExprPtr parseExpression(const QueryManager* queries, std::vector<Token>& tokens, size_t first, size_t end,
    std::string& error, size_t& consumed);

} // namespace scripting
