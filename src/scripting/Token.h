// The token types of the script language and one scanned token, shared by the scanner, the expression
// parser, the command parser and the script file parser.
#pragma once

#include <string>

namespace scripting
{

// The numbers matter: the precedence table and the name tables are indexed by them.
enum class TokenType : int {
    End,
    Invalid,
    TriggerName,
    EventIdentifier,
    Conditions,
    Actions,
    Plus,
    Minus,
    Times,
    Slash,
    Percent,
    LParen,
    RParen,
    Semicolon,
    Comma,
    Period,
    Equal,
    DoubleEqual,
    NEqual,
    Less,
    Greater,
    Leq,
    Geq,
    Colon,
    LCParen,
    RCParen,
    DoubleAnd,
    Identifier,
    QuotedString,
    FloatNumber,
    IntNumber,
    // Never scanned: a finished operand inside the expression parser.
    Expression,
    // Never scanned: a "-" the expression parser reads as a sign.
    MinusUnary,
};

constexpr int kTokenTypeCount = 33;

struct Token {
    TokenType type = TokenType::End;
    // Identifiers and event names as written; strings and trigger names unescaped.
    std::string text;
    // Number literals; 0 for every other type.
    double number = 0.0;
    // Where the token begins in its file (line from 1, column from 1); 0 for tokens made in code.
    int line = 0;
    int column = 0;
};

// The names the expression parser prints ("+", "identifier", ...); a value outside the table gives
// "unrecognisedTokenType" and the value.
std::string tokenTypeName(int type);
inline std::string tokenTypeName(TokenType type)
{
    return tokenTypeName(static_cast<int>(type));
}

// The names the command and file parsers print ("PLUS", "IDENTIFIER", ...); a type without one gives
// "[Unknown DebugTokenType]".
const char* debugTokenTypeName(TokenType type);

} // namespace scripting
