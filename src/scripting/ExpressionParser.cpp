/*
 * Parses tokens by a scan that reorders operands and operators into postfix, then a pass that
 * folds that queue into one tree. A query call met in the scan has its arguments parsed at once by
 * a recursive parseAt and enters the queue as one finished operand. Nested parses share the
 * caller's scratch vectors, so each works only past the base sizes its ScratchFrame recorded.
 * Faults collect in a local and reach error only at the end. Depth is tracked beside each tree, so
 * an overdeep node is refused before it is built.
 */
#include "scripting/ExpressionParser.h"

#include "scripting/QueryManager.h"

#include <algorithm>
#include <optional>

namespace scripting
{

namespace
{

// Higher binds tighter. Zero marks what is no operator, and "(" relies on it: lying on the stack
// with 0, it stops the popping done for any operator inside the parentheses.
int operatorPrecedence(TokenType type)
{
    switch (type) {
    case TokenType::MinusUnary:
        return 5;
    case TokenType::Times:
    case TokenType::Slash:
    case TokenType::Percent:
        return 4;
    case TokenType::Plus:
    case TokenType::Minus:
        return 3;
    case TokenType::Less:
    case TokenType::Greater:
    case TokenType::Leq:
    case TokenType::Geq:
        return 2;
    case TokenType::DoubleEqual:
    case TokenType::NEqual:
        return 1;
    default:
        return 0;
    }
}

bool isOperator(TokenType type)
{
    return operatorPrecedence(type) > 0;
}

// Tells whether a token can end an operand, which makes a following "-" a subtraction. ")" counts,
// so "(a) - 1" subtracts, while after "(", "," or an operator the "-" is a sign.
bool isOperand(TokenType type)
{
    switch (type) {
    case TokenType::Identifier:
    case TokenType::QuotedString:
    case TokenType::FloatNumber:
    case TokenType::IntNumber:
    case TokenType::Expression:
    case TokenType::RParen:
        return true;
    default:
        return false;
    }
}

ExprPtr makeBinary(TokenType type, ExprPtr left, ExprPtr right)
{
    switch (type) {
    case TokenType::Plus:
        return std::make_unique<SumExpr>(std::move(left), std::move(right));
    case TokenType::Minus:
        return std::make_unique<DifferenceExpr>(std::move(left), std::move(right));
    case TokenType::Times:
        return std::make_unique<ProductExpr>(std::move(left), std::move(right));
    case TokenType::Slash:
        return std::make_unique<QuotientExpr>(std::move(left), std::move(right));
    case TokenType::Percent:
        return std::make_unique<RemainderExpr>(std::move(left), std::move(right));
    case TokenType::DoubleEqual:
        return std::make_unique<EqualExpr>(std::move(left), std::move(right));
    case TokenType::NEqual:
        return std::make_unique<NotEqualExpr>(std::move(left), std::move(right));
    case TokenType::Less:
        return std::make_unique<LessThanExpr>(std::move(left), std::move(right));
    case TokenType::Greater:
        return std::make_unique<GreaterThanExpr>(std::move(left), std::move(right));
    case TokenType::Leq:
        return std::make_unique<LessThanOrEqualExpr>(std::move(left), std::move(right));
    case TokenType::Geq:
        return std::make_unique<GreaterThanOrEqualExpr>(std::move(left), std::move(right));
    default:
        // An unclosed "(" takes two operands and yields none.
        return nullptr;
    }
}

// Gives the scratch back at the sizes the parse found, whichever way it leaves: a parse nested in
// another's scan must not touch the entries of the one around it.
class ScratchFrame
{
public:
    explicit ScratchFrame(ExpressionScratch& scratch)
        : scratch_(scratch)
        , operators_(scratch.operators.size())
        , output_(scratch.output.size())
        , trees_(scratch.trees.size())
    {
    }
    ScratchFrame(const ScratchFrame&) = delete;
    ScratchFrame& operator=(const ScratchFrame&) = delete;
    ~ScratchFrame()
    {
        scratch_.operators.resize(operators_);
        scratch_.output.resize(output_);
        scratch_.trees.resize(trees_);
        // depths runs parallel to trees, so it is cut to the same size.
        scratch_.depths.resize(trees_);
    }

    size_t operatorsBase() const { return operators_; }
    size_t outputBase() const { return output_; }
    size_t treesBase() const { return trees_; }

private:
    ExpressionScratch& scratch_;
    size_t operators_;
    size_t output_;
    size_t trees_;
};

// Built once and handed out by reference; assigning it to a fault copies it, so moving that fault
// into error later leaves the shared text whole.
const std::string& depthFault()
{
    static const std::string message = "Can't parse expression: nested or chained deeper than "
        + std::to_string(kMaxExpressionDepth) + " levels; split it into shorter expressions";
    return message;
}

// nesting counts the query calls around this parse; depth receives the depth of the tree returned.
ExprPtr parseAt(ExpressionScratch& scratch, const QueryManager* queries, std::vector<Token>& tokens,
    size_t first, size_t end, std::string& error, size_t& consumed, uint32_t nesting, uint32_t& depth);

} // namespace

ExprPtr parseExpression(const QueryManager* queries, std::vector<Token>& tokens, size_t first, size_t end,
    std::string& error, size_t& consumed)
{
    ExpressionScratch scratch;
    return parseExpression(scratch, queries, tokens, first, end, error, consumed);
}

// Starts outside any query call, hence nesting 0; the depth of the whole tree matters only to
// enclosing calls and is dropped here.
ExprPtr parseExpression(ExpressionScratch& scratch, const QueryManager* queries, std::vector<Token>& tokens,
    size_t first, size_t end, std::string& error, size_t& consumed)
{
    uint32_t depth = 0;
    return parseAt(scratch, queries, tokens, first, end, error, consumed, 0, depth);
}

namespace
{

ExprPtr parseAt(ExpressionScratch& scratch, const QueryManager* queries, std::vector<Token>& tokens,
    size_t first, size_t end, std::string& error, size_t& consumed, uint32_t nesting, uint32_t& depth)
{
    depth = 0;
    // Clamping keeps every index below in range; an empty run consumes 0 tokens and ends as a "Too
    // few input values" fault.
    if (end > tokens.size())
        end = tokens.size();
    if (first > end)
        first = end;
    consumed = end - first;

    // Signs are told apart over the whole range, call arguments and tokens past a comma included.
    // A later parse of those tokens agrees with the result, because its first token follows "(" or
    // ",", neither of which is an operand, and a token already rewritten no longer matches.
    for (size_t i = first; i < end; ++i)
        if (tokens[i].type == TokenType::Minus && (i == first || !isOperand(tokens[i - 1].type)))
            tokens[i].type = TokenType::MinusUnary;

    const ScratchFrame frame(scratch);
    std::vector<TokenType>& stack = scratch.operators;
    std::vector<ExpressionOutputItem>& output = scratch.output;
    std::vector<ExprPtr>& trees = scratch.trees;
    std::vector<uint32_t>& depths = scratch.depths;
    depths.resize(trees.size());
    const size_t stackBase = frame.operatorsBase();
    const size_t outputBase = frame.outputBase();
    const size_t treesBase = frame.treesBase();

    std::optional<std::string> fault;
    // An identifier waits here until the next token shows whether it is a call or a variable. The
    // pointer stays valid across nested parses, which change token types but never the size of the
    // list.
    const Token* pendingName = nullptr;

    auto pushOperand = [&](ExprPtr operand, uint32_t operandDepth = 1) {
        output.push_back(ExpressionOutputItem { TokenType::Expression, std::move(operand), operandDepth });
    };
    auto popOperator = [&] {
        output.push_back(ExpressionOutputItem { stack.back(), nullptr });
        stack.pop_back();
    };

    for (size_t i = first; i < end; ++i) {
        const Token& token = tokens[i];
        if (pendingName && token.type == TokenType::LParen) {
            // A query call: its argument tokens are read by the argument parses below, not here.
            size_t close = i + 1;
            // Finds the ")" that matches the call's "(". In "f(a, (b))" the inner pair raises the
            // count to 1 and lowers it to 0, so the last ")" meets 0 and stops the search.
            for (int depth = 0; close < end; ++close) {
                if (tokens[close].type == TokenType::LParen)
                    ++depth;
                else if (tokens[close].type == TokenType::RParen && depth-- == 0)
                    break;
            }
            if (close >= end) {
                // Never closed: the name ends the run as a variable.
                i = end;
                break;
            }
            const Query* query = queries ? queries->getQuery(pendingName->text) : nullptr;
            if (!query) {
                fault = "Can't parse expression: unrecognised identifier " + pendingName->text;
            } else if (nesting + 1 >= kMaxExpressionDepth) {
                // Stop before parsing the arguments: the argument parses themselves recurse.
                fault = depthFault();
                i = end;
                break;
            } else {
                std::vector<ExprPtr> arguments;
                uint32_t callDepth = 1;
                // Each pass reads one argument with its comma: for "f(a, b)" the first uses 2
                // tokens and the second 1. "f()" never enters the loop and gets no arguments.
                // Should a parse report no tokens used, the jump to close still ends the loop.
                for (size_t at = i + 1; at < close;) {
                    std::string argumentError;
                    size_t used = 0;
                    uint32_t argumentDepth = 0;
                    ExprPtr argument = parseAt(
                        scratch, queries, tokens, at, close, argumentError, used, nesting + 1, argumentDepth);
                    if (!argumentError.empty())
                        fault = argumentError;
                    else if (argument)
                        arguments.push_back(std::move(argument));
                    // A call is one level deeper than its deepest argument, and 1 without
                    // arguments. The nesting test above bounds only the recursion of calls; this
                    // also counts operators inside the arguments.
                    callDepth = std::max(callDepth, argumentDepth + 1);
                    at += used > 0 ? used : close - at;
                }
                if (callDepth > kMaxExpressionDepth && !fault)
                    fault = depthFault();
                if (fault) {
                    i = end;
                    break;
                }
                pushOperand(std::make_unique<FunctionExpr>(
                                *query, std::move(arguments), pendingName->line, pendingName->column),
                    callDepth);
            }
            pendingName = nullptr;
            // Resumes at the call's ")", which the loop's own increment then skips.
            i = close;
            continue;
        }
        if (pendingName) {
            pushOperand(
                std::make_unique<VariableExpr>(pendingName->text, pendingName->line, pendingName->column));
            pendingName = nullptr;
        }
        switch (token.type) {
        case TokenType::Identifier:
            pendingName = &token;
            break;
        case TokenType::IntNumber:
        case TokenType::FloatNumber:
            pushOperand(std::make_unique<FloatExpr>(token.number));
            break;
        case TokenType::QuotedString:
            pushOperand(std::make_unique<StringExpr>(token.text));
            break;
        case TokenType::LParen:
            stack.push_back(TokenType::LParen);
            break;
        case TokenType::RParen:
            // The base check keeps a nested parse from popping operators that belong to the parse
            // around it.
            while (stack.size() > stackBase && stack.back() != TokenType::LParen)
                popOperator();
            if (stack.size() > stackBase)
                stack.pop_back();
            break;
        case TokenType::Comma:
            // The comma counts as consumed, so the caller's next run starts after it. The break
            // leaves only the switch; lowering end is what stops the loop.
            consumed = i + 1 - first;
            end = i;
            break;
        default:
            if (isOperator(token.type)) {
                // Popping equal precedence too makes chains group to the left: "1 - 2 - 3" becomes
                // 1 2 - 3 -, that is (1 - 2) - 3. In "1 + 2 * 3" the "+" is weaker and stays,
                // giving 1 2 3 * +.
                while (stack.size() > stackBase
                    && operatorPrecedence(stack.back()) >= operatorPrecedence(token.type))
                    popOperator();
                stack.push_back(token.type);
            } else {
                fault = "Can't parse expression: unexpected operator " + tokenTypeName(token.type);
            }
            break;
        }
    }
    // The run ended on a name, or the scan stopped at a call. After a refused call the variable
    // pushed here is harmless, as the fault already discards the tree.
    if (pendingName)
        pushOperand(
            std::make_unique<VariableExpr>(pendingName->text, pendingName->line, pendingName->column));
    while (stack.size() > stackBase)
        popOperator();

    // Folds the postfix queue: operands are pushed, and an operator replaces the topmost one or
    // two trees with its node. For 1 2 3 * + the product is made first and becomes the right
    // operand of the sum.
    for (size_t k = outputBase; k < output.size(); ++k) {
        ExpressionOutputItem& item = output[k];
        if (item.type == TokenType::Expression) {
            trees.push_back(std::move(item.operand));
            depths.push_back(item.depth);
            continue;
        }
        const size_t needed = item.type == TokenType::MinusUnary ? 1 : 2;
        if (trees.size() - treesBase < needed) {
            // A fault of the scan (an unknown query, say) is what left the operator short: keep it.
            if (!fault)
                fault = "Can't parse expression: too few input values.";
            break;
        }
        // One more than the deeper operand, so a plain chain of n terms has depth n: 256 terms
        // pass and the 257th is refused.
        const uint32_t nodeDepth = item.type == TokenType::MinusUnary
            ? depths.back() + 1
            : std::max(depths[depths.size() - 1], depths[depths.size() - 2]) + 1;
        if (nodeDepth > kMaxExpressionDepth) {
            fault = depthFault();
            break;
        }
        if (item.type == TokenType::MinusUnary) {
            trees.back() = std::make_unique<NegativeExpr>(std::move(trees.back()));
            depths.back() = nodeDepth;
            continue;
        }
        // The right operand was pushed last and so comes off first; swapping the two would turn "5
        // - 3" into "3 - 5".
        ExprPtr right = std::move(trees.back());
        trees.pop_back();
        depths.pop_back();
        ExprPtr left = std::move(trees.back());
        trees.pop_back();
        depths.pop_back();
        if (ExprPtr node = makeBinary(item.type, std::move(left), std::move(right))) {
            trees.push_back(std::move(node));
            depths.push_back(nodeDepth);
        }
    }
    // A well-formed run leaves exactly one tree. Two operands with no operator between them, as in
    // "1 2", leave two.
    const size_t treeCount = trees.size() - treesBase;
    if (!fault && treeCount == 0)
        fault = "Can't parse expression: Too few input values.";
    if (!fault && treeCount > 1)
        fault = "Can't parse expression: Too many input values.";
    if (fault) {
        error = std::move(*fault);
        return nullptr;
    }
    depth = depths[treesBase];
    // The tree is moved into the result before frame's destructor shrinks trees, so only an
    // emptied slot is dropped.
    return std::move(trees[treesBase]);
}

} // namespace

} // namespace scripting
