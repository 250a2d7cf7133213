/*
 * Turns token types into text for messages through one table with two spellings per type, one for
 * each lookup function, both of which check the range before indexing.
 */
#include "scripting/Token.h"

namespace scripting
{

namespace
{

struct TokenNames {
    const char* debug;
    const char* display;
};

// Rows follow the order of TokenType, so Plus, value 6, finds "PLUS" and "+". A type added without
// its row would leave a null display name, from which tokenTypeName must not build a string.
const TokenNames kTokenNames[kTokenTypeCount] = {
    { "END", "end" },
    { "INVALID", "invalid" },
    { "TRIGGERNAME", "triggerName" },
    { "EVENTIDENTIFIER", "eventIdentifier" },
    { "CONDITIONS", "conditions" },
    { "ACTIONS", "actions" },
    { "PLUS", "+" },
    { "MINUS", "-" },
    { "TIMES", "*" },
    { "SLASH", "/" },
    { "PERCENT", "%" },
    { "LPAREN", "(" },
    { "RPAREN", ")" },
    { "SEMICOLON", ";" },
    { "COMMA", "," },
    { "PERIOD", "." },
    { "EQUAL", "=" },
    { "DOUBLEEQUAL", "==" },
    { "NEQUAL", "!=" },
    { "LESS", "<" },
    { "GREATER", ">" },
    { "LEQ", "<=" },
    { "GEQ", ">=" },
    { "COLON", ":" },
    { "LCPAREN", "{" },
    { "RCPAREN", "}" },
    { "DOUBLEAND", "&&" },
    { "IDENTIFIER", "identifier" },
    { "QUOTEDSTRING", "quotedString" },
    { "FLOATNUMBER", "floatNumber" },
    { "INTNUMBER", "intNumber" },
    { "EXPRESSION", "expression" },
    { nullptr, "minusUnary" },
};

} // namespace

std::string tokenTypeName(int type)
{
    if (type < 0 || type >= kTokenTypeCount)
        return "unrecognisedTokenType" + std::to_string(type);
    return kTokenNames[type].display;
}

const char* debugTokenTypeName(TokenType type)
{
    int index = static_cast<int>(type);
    // MinusUnary, value 32, passes the range test but has a null debug name, so it too gets the
    // placeholder.
    if (index < 0 || index >= kTokenTypeCount || !kTokenNames[index].debug)
        return "[Unknown DebugTokenType]";
    return kTokenNames[index].debug;
}

} // namespace scripting
