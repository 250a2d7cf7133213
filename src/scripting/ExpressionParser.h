// Turns a run of scanned tokens into one expression tree: an operator-precedence parser with an
// operator stack and a postfix output queue, then a pass that builds the tree. Used for command
// arguments, trigger conditions, if conditions and, recursively, the arguments of query calls.
#pragma once

#include "scripting/Expr.h"
#include "scripting/Token.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scripting
{

class QueryManager;

// One item of a parse's postfix queue: an operator (or an unclosed "(") or a finished operand.
struct ExpressionOutputItem {
    TokenType type = TokenType::Expression;
    ExprPtr operand;
    uint32_t depth = 1;
};

// The working stacks of expression parses, kept by a caller that parses many expressions (a script
// file's parser) so that they grow once rather than for every expression. A parse, nested ones for
// query arguments included, uses only what lies past the sizes it found and leaves them as it found
// them.
struct ExpressionScratch {
    std::vector<TokenType> operators;
    std::vector<ExpressionOutputItem> output;
    std::vector<ExprPtr> trees;
    // The depth of each tree in trees, leaves counting 1.
    std::vector<uint32_t> depths;
};

// The deepest tree a parse builds, counting operators, signs and query calls. Evaluating, describing
// and destroying a tree recurse along its depth, so a longer chain (a hostile "1 + 1 + ..." of a
// million terms) is refused here rather than overflowing the stack later.
inline constexpr uint32_t kMaxExpressionDepth = 256;

// Parses tokens[first, end). The run stops after the first "," outside parentheses; consumed receives
// the count of tokens read ("," included). On a fault error receives the message and the result is
// null; error is left untouched otherwise. Query names are looked up in queries (none known when
// null). A tree deeper than kMaxExpressionDepth is refused. MINUS tokens read as signs are rewritten to
// MinusUnary in the list.
ExprPtr parseExpression(const QueryManager* queries, std::vector<Token>& tokens, size_t first, size_t end,
    std::string& error, size_t& consumed);
// The same with the caller's working stacks.
ExprPtr parseExpression(ExpressionScratch& scratch, const QueryManager* queries, std::vector<Token>& tokens,
    size_t first, size_t end, std::string& error, size_t& consumed);

} // namespace scripting
