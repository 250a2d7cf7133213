/*
 * Turns the tokens of one call into a name and a list of argument expressions. A small state
 * machine walks the tokens once, cuts the argument list at its outermost commas and hands each
 * slice to parseExpression. Faults are gathered while the walk goes on and reach the caller
 * through error at the end, so a filled error means the object is incomplete.
 */
#include "scripting/ScriptMethod.h"

#include "scripting/ExpressionParser.h"

#include <optional>

namespace scripting
{

ScriptMethod::ScriptMethod(
    std::vector<Token>& tokens, const QueryManager* queries, ExpressionScratch& scratch, std::string& error)
{
    if (tokens.empty()) {
        error = "Command: zero tokens.";
        return;
    }
    name_ = tokens.front().text;
    enum class State { Start, Name, Arguments, Done } state = State::Start;
    std::optional<std::string> fault;
    size_t argumentStart = 0;
    int depth = 0;

    // Parses the tokens from argumentStart up to, but not including, argumentEnd. An empty slice
    // before a comma becomes an empty text so that later arguments keep their positions, while one
    // before the closing parenthesis adds nothing: f() has no arguments, f(,a) has two and f(a,)
    // has one.
    auto addArgument = [&](size_t argumentEnd, bool emptyIsText) {
        if (argumentEnd == argumentStart) {
            if (emptyIsText)
                arguments_.push_back(std::make_unique<StringExpr>(std::string()));
            return;
        }
        std::string argumentError;
        size_t consumed = 0;
        ExprPtr argument
            = parseExpression(scratch, queries, tokens, argumentStart, argumentEnd, argumentError, consumed);
        if (!argumentError.empty())
            fault = "While parsing Command: " + argumentError;
        else if (!argument)
            fault = "Command: could not parse one of the parameters.";
        else
            arguments_.push_back(std::move(argument));
    };

    for (size_t i = 0; i < tokens.size(); ++i) {
        const TokenType type = tokens[i].type;
        switch (state) {
        case State::Start:
            if (type == TokenType::Identifier)
                state = State::Name;
            else
                fault = std::string("Command: first token was ") + debugTokenTypeName(tokens.front().type)
                    + ", not an identifier.";
            break;
        case State::Name:
            if (type == TokenType::LParen) {
                state = State::Arguments;
                argumentStart = i + 1;
                depth = 0;
            } else {
                fault = "Command: Expected ( after identifier";
            }
            break;
        case State::Arguments:
            // depth counts the parentheses opened inside an argument: in f(a, g(b, c)) the comma
            // between b and c is met at depth 1 and stays within the second argument.
            if (type == TokenType::RParen && depth > 0) {
                --depth;
            } else if (type == TokenType::RParen) {
                addArgument(i, false);
                state = State::Done;
            } else if (type == TokenType::Comma && depth == 0) {
                addArgument(i, true);
                argumentStart = i + 1;
            } else if (type == TokenType::LParen) {
                ++depth;
            }
            break;
        case State::Done:
            fault = std::string("Command: had token ") + debugTokenTypeName(type) + " after the end.";
            break;
        }
    }
    // A bare name ends in state Name, which is accepted as a call without arguments.
    if (state == State::Arguments && !fault)
        fault = "Command: not enough closing parentheses.";
    if (fault) {
        error = std::move(*fault);
        return;
    }
    if (name_ == "spawn" && arguments_.size() == 2)
        arguments_.push_back(std::make_unique<FloatExpr>(0.0));
}

} // namespace scripting
