#include "scripting/ExpressionParser.h"

#include "scripting/QueryManager.h"

#include <optional>

namespace scripting
{

namespace
{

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

// One item of the postfix queue: an operator (or an unclosed "(") or a finished operand.
struct OutputItem {
    TokenType type = TokenType::Expression;
    ExprPtr operand;
};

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

} // namespace

ExprPtr parseExpression(const QueryManager* queries, std::vector<Token>& tokens, size_t first, size_t end,
    std::string& error, size_t& consumed)
{
    if (end > tokens.size())
        end = tokens.size();
    if (first > end)
        first = end;
    consumed = end - first;

    for (size_t i = first; i < end; ++i)
        if (tokens[i].type == TokenType::Minus && (i == first || !isOperand(tokens[i - 1].type)))
            tokens[i].type = TokenType::MinusUnary;

    std::optional<std::string> fault;
    std::vector<TokenType> stack;
    std::vector<OutputItem> output;
    const Token* pendingName = nullptr;

    auto pushOperand = [&](ExprPtr operand) {
        output.push_back(OutputItem { TokenType::Expression, std::move(operand) });
    };

    for (size_t i = first; i < end; ++i) {
        const Token& token = tokens[i];
        if (pendingName && token.type == TokenType::LParen) {
            // A query call: its argument tokens are read by the argument parses below, not here.
            size_t close = i + 1;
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
            } else {
                std::vector<ExprPtr> arguments;
                for (size_t at = i + 1; at < close;) {
                    std::string argumentError;
                    size_t used = 0;
                    ExprPtr argument = parseExpression(queries, tokens, at, close, argumentError, used);
                    if (!argumentError.empty())
                        fault = argumentError;
                    else if (argument)
                        arguments.push_back(std::move(argument));
                    at += used > 0 ? used : close - at;
                }
                pushOperand(std::make_unique<FunctionExpr>(*query, std::move(arguments)));
            }
            pendingName = nullptr;
            i = close;
            continue;
        }
        if (pendingName) {
            pushOperand(std::make_unique<VariableExpr>(pendingName->text));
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
            while (!stack.empty() && stack.back() != TokenType::LParen) {
                output.push_back(OutputItem { stack.back(), nullptr });
                stack.pop_back();
            }
            if (!stack.empty())
                stack.pop_back();
            break;
        case TokenType::Comma:
            consumed = i + 1 - first;
            end = i;
            break;
        default:
            if (isOperator(token.type)) {
                while (!stack.empty() && operatorPrecedence(stack.back()) >= operatorPrecedence(token.type)) {
                    output.push_back(OutputItem { stack.back(), nullptr });
                    stack.pop_back();
                }
                stack.push_back(token.type);
            } else {
                fault = "Can't parse expression: unexpected operator " + tokenTypeName(token.type);
            }
            break;
        }
    }
    if (pendingName)
        pushOperand(std::make_unique<VariableExpr>(pendingName->text));
    while (!stack.empty()) {
        output.push_back(OutputItem { stack.back(), nullptr });
        stack.pop_back();
    }

    std::vector<ExprPtr> trees;
    for (OutputItem& item : output) {
        if (item.type == TokenType::Expression) {
            trees.push_back(std::move(item.operand));
            continue;
        }
        const size_t needed = item.type == TokenType::MinusUnary ? 1 : 2;
        if (trees.size() < needed) {
            // A fault of the scan (an unknown query, say) is what left the operator short: keep it.
            if (!fault)
                fault = "Can't parse expression: too few input values.";
            break;
        }
        if (item.type == TokenType::MinusUnary) {
            trees.back() = std::make_unique<NegativeExpr>(std::move(trees.back()));
            continue;
        }
        ExprPtr right = std::move(trees.back());
        trees.pop_back();
        ExprPtr left = std::move(trees.back());
        trees.pop_back();
        if (ExprPtr node = makeBinary(item.type, std::move(left), std::move(right)))
            trees.push_back(std::move(node));
    }
    if (!fault && trees.empty())
        fault = "Can't parse expression: Too few input values.";
    if (!fault && trees.size() > 1)
        fault = "Can't parse expression: Too many input values.";
    if (fault) {
        error = std::move(*fault);
        return nullptr;
    }
    return std::move(trees.front());
}

} // namespace scripting
