/*
 * Cuts a command string into statements and compiles each into a step that has just a command.
 * Tokens gather in group until a semicolon or the end of the text, so the last statement needs no
 * semicolon; ScriptMethod then parses the group.
 */
#include "scripting/ScriptMethodFactory.h"

#include "scripting/ExpressionParser.h"

namespace scripting
{

ScriptStepList ScriptMethodFactory::parse(std::string_view text, std::string& error) const
{
    error.clear();
    ScriptStepList steps;
    ScriptScanner scanner;
    scanner.beginText(text);
    std::vector<Token> group;
    ExpressionScratch scratch;
    for (;;) {
        const TokenType type = scanner.nextToken();
        const bool end = type == TokenType::End;
        if (!end && type != TokenType::Semicolon) {
            group.push_back(scanner.makeToken(type));
            continue;
        }
        if (!group.empty()) {
            std::string commandError;
            auto command = std::make_unique<ScriptMethod>(group, queries_, scratch, commandError);
            if (commandError.empty()) {
                ScriptStep step;
                step.command = std::move(command);
                steps.push_back(std::move(step));
            } else {
                // The scanner has already read past the call, so this names the place where it
                // ended, not where it began.
                error = "Line " + std::to_string(scanner.getLine()) + ", col "
                    + std::to_string(scanner.getColumn()) + ": " + commandError;
            }
            group.clear();
        }
        if (end)
            break;
    }
    scanner.endText();
    return steps;
}

} // namespace scripting
