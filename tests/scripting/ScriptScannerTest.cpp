#include "scripting/ScriptScanner.h"

#include "DecimalCommaLocale.h"
#include "scripting/ScriptNumbers.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace scripting;

namespace
{

// Each token as NAME[value]@line:col: identifiers and strings by their value, numbers with six
// decimals, every other type by its matched text.
std::string describeToken(const ScriptScanner& scanner, TokenType type)
{
    scripting::Token token = scanner.makeToken(type);
    std::string value;
    switch (type) {
    case TokenType::Identifier:
    case TokenType::EventIdentifier:
    case TokenType::QuotedString:
    case TokenType::TriggerName:
        value = token.text;
        break;
    case TokenType::FloatNumber:
    case TokenType::IntNumber:
        value = formatSixDecimals(token.number);
        break;
    default:
        value = scanner.getMatchedText();
        break;
    }
    return std::string(debugTokenTypeName(type)) + "[" + value + "]@" + std::to_string(scanner.getLine())
        + ":" + std::to_string(scanner.getColumn());
}

std::string scanAll(ScriptScanner& scanner, std::string_view text)
{
    scanner.beginText(text);
    std::string out;
    for (TokenType type = scanner.nextToken(); type != TokenType::End; type = scanner.nextToken())
        out += (out.empty() ? "" : " ") + describeToken(scanner, type);
    return out;
}

void checkScannerTable()
{
    struct Case {
        std::string text;
        std::string tokens;
    };
    const Case cases[] = {
        { "triggerVar(1)",
            "IDENTIFIER[triggerVar]@1:10 LPAREN[(]@1:11 INTNUMBER[1.000000]@1:12 RPAREN[)]@1:13" },
        // The keyword alone opens a trigger header and gives no token; the "(" is the header's.
        { "trigger", "" },
        { "trigger(", "" },
        { "my_var", "IDENTIFIER[my]@1:2 INVALID[_]@1:3 IDENTIFIER[var]@1:6" },
        { "\"a\\\"b\"", "QUOTEDSTRING[a\"b]@1:6" },
        // A string ending in an escaped backslash runs on to the next quote.
        { "\"x\\\\\" + \"y\"", "QUOTEDSTRING[x\\\" + ]@1:9 IDENTIFIER[y]@1:10 INVALID[\"]@1:11" },
        { "\"open", "INVALID[\"]@1:1 IDENTIFIER[open]@1:5" },
        { "\"\"", "QUOTEDSTRING[]@1:2" },
        { "\"two\nlines\"", "QUOTEDSTRING[two\nlines]@2:6" },
        { "a // x /* y\nb", "IDENTIFIER[a]@1:1 IDENTIFIER[b]@2:1" },
        { "a /* // \n */ b", "IDENTIFIER[a]@1:1 IDENTIFIER[b]@2:5" },
        { "1.5.3", "FLOATNUMBER[1.500000]@1:3 PERIOD[.]@1:4 INTNUMBER[3.000000]@1:5" },
        { "-5", "MINUS[-]@1:1 INTNUMBER[5.000000]@1:2" },
        { "1. .5", "INTNUMBER[1.000000]@1:1 PERIOD[.]@1:2 PERIOD[.]@1:4 INTNUMBER[5.000000]@1:5" },
        { "ab\ncd", "IDENTIFIER[ab]@1:2 IDENTIFIER[cd]@2:2" },
        { "==!=<=>=&&", "DOUBLEEQUAL[==]@1:2 NEQUAL[!=]@1:4 LEQ[<=]@1:6 GEQ[>=]@1:8 DOUBLEAND[&&]@1:10" },
        { "! & = < > : { } % * / + , ; .",
            "INVALID[!]@1:1 INVALID[&]@1:3 EQUAL[=]@1:5 LESS[<]@1:7 GREATER[>]@1:9 COLON[:]@1:11 "
            "LCPAREN[{]@1:13 RCPAREN[}]@1:15 PERCENT[%]@1:17 TIMES[*]@1:19 SLASH[/]@1:21 PLUS[+]@1:23 "
            "COMMA[,]@1:25 SEMICOLON[;]@1:27 PERIOD[.]@1:29" },
        // An operator's second character may be missing at the end of the text or be a NUL.
        { "a/", "IDENTIFIER[a]@1:1 SLASH[/]@1:2" },
        { "1 &", "INTNUMBER[1.000000]@1:1 INVALID[&]@1:3" },
        { std::string("<\0=", 3), std::string("LESS[<]@1:1 INVALID[") + '\0' + "]@1:2 EQUAL[=]@1:3" },
        // Tabs count one column; NUL and bytes of 128 and above begin no token.
        { std::string("\ta\0b\xC8", 5),
            std::string("IDENTIFIER[a]@1:2 INVALID[") + '\0' + "]@1:3 IDENTIFIER[b]@1:4 "
                + "INVALID[\xC8]@1:5" },
        // A number run into letters is one bad token, so the parser can say what is wrong with it.
        { "x99 9x", "IDENTIFIER[x99]@1:3 INVALID[9x]@1:6" },
        { "1.5e3+1", "INVALID[1.5e3]@1:5 PLUS[+]@1:6 INTNUMBER[1.000000]@1:7" },
        { "2E-4 3e+x", "INVALID[2E-4]@1:4 INVALID[3e+x]@1:9" },
        // A line ends at LF, at CR LF and at a lone CR, line comments included.
        { "a\rb", "IDENTIFIER[a]@1:1 IDENTIFIER[b]@2:1" },
        { "a\r\nb\n\rc", "IDENTIFIER[a]@1:1 IDENTIFIER[b]@2:1 IDENTIFIER[c]@4:1" },
        { "a // x\rb // y\r\nc", "IDENTIFIER[a]@1:1 IDENTIFIER[b]@2:1 IDENTIFIER[c]@3:1" },
        { "a /* \r\r */ b", "IDENTIFIER[a]@1:1 IDENTIFIER[b]@3:5" },
        { "123456789012345678901234567890", "INTNUMBER[9223372036854775808.000000]@1:30" },
        { "trigger(\"T\\n\", StartTurn, Fire) { conditions = { return a > 1; } actions = { f({}); } }",
            "TRIGGERNAME[T\n]@1:13 EVENTIDENTIFIER[StartTurn]@1:24 EVENTIDENTIFIER[Fire]@1:30 "
            "CONDITIONS[conditions]@1:44 IDENTIFIER[a]@1:57 GREATER[>]@1:59 INTNUMBER[1.000000]@1:61 "
            "SEMICOLON[;]@1:62 ACTIONS[actions]@1:72 IDENTIFIER[f]@1:78 LPAREN[(]@1:79 LCPAREN[{]@1:80 "
            "RCPAREN[}]@1:81 RPAREN[)]@1:82 SEMICOLON[;]@1:83 RCPAREN[}]@1:87" },
        // Header keywords are matched as runs: what follows is read in the next state.
        { "trigger(\"T\", A) { actionsX",
            "TRIGGERNAME[T]@1:11 EVENTIDENTIFIER[A]@1:14 ACTIONS[actions]@1:25 INVALID[X]@1:26" },
        { "trigger(\"T\", A) { act",
            "TRIGGERNAME[T]@1:11 EVENTIDENTIFIER[A]@1:14 INVALID[a]@1:19 INVALID[c]@1:20 INVALID[t]@1:21" },
        { "trigger x", "INVALID[x]@1:9" },
    };
    for (const Case& c : cases) {
        ScriptScanner scanner;
        EXPECT_EQ(scanAll(scanner, c.text), c.tokens) << c.text;
    }
}

} // namespace

TEST(ScriptScanner, TokensLinesAndColumns)
{
    checkScannerTable();
}

TEST(ScriptScanner, TokensUnderDecimalCommaLocale)
{
    testsupport::DecimalCommaLocale locale;
    ASSERT_TRUE(locale.active()) << "no decimal-comma locale could be had";
    // The locale is in force for the C library's own conversions.
    ASSERT_EQ(std::to_string(1.5), "1,500000");
    checkScannerTable();
}

TEST(ScriptScanner, EveryTextStartsInNormal)
{
    // Texts that end inside a trigger header, a block comment, a condition and an action block.
    for (const char* before : { "trigger(\"x\", ", "a /* open", "trigger(\"x\", A) { conditions = { return 1",
             "trigger(\"x\", A) { actions = { {{ f(" }) {
        ScriptScanner scanner;
        scanAll(scanner, before);
        scanner.endText();
        EXPECT_EQ(scanAll(scanner, "} 1 trigger"), "RCPAREN[}]@1:1 INTNUMBER[1.000000]@1:3") << before;
        EXPECT_EQ(scanner.getState(), ScriptScanner::State::TriggerOpen) << before;
    }
    // A text begun on top of another is read alone; ending it returns to the one below where it was.
    ScriptScanner scanner;
    scanner.beginText("a b");
    ASSERT_EQ(scanner.nextToken(), TokenType::Identifier);
    EXPECT_EQ(scanAll(scanner, "1"), "INTNUMBER[1.000000]@1:1");
    scanner.endText();
    ASSERT_EQ(scanner.nextToken(), TokenType::Identifier);
    EXPECT_EQ(scanner.getMatchedText(), "b");
    EXPECT_EQ(scanner.nextToken(), TokenType::End);
    EXPECT_EQ(scanner.nextToken(), TokenType::End);
}

TEST(ScriptScanner, StringLiterals)
{
    struct Case {
        const char* quoted;
        const char* value;
    };
    for (const Case& c : {
             Case { "\"\"", "" },
             Case { "\"a\\\"b\"", "a\"b" },
             Case { "\"\\a\\b\\f\\n\\r\\t\\v\"", "\a\b\f\n\r\t\v" },
             Case { "\"\\\\\"", "\\" },
             Case { "\"line\nbreak\"", "line\nbreak" },
             Case { "\"end\\\"", "end" },
         })
        EXPECT_EQ(unescapeStringLiteral(c.quoted), c.value) << c.quoted;

    testsupport::ConsoleCapture capture;
    EXPECT_EQ(unescapeStringLiteral("\"a\\qb\""), "ab");
    EXPECT_EQ(capture.count("Unrecognised escape character q"), 1u) << capture.text();
}

TEST(ScriptScanner, TokenTypeNames)
{
    struct Case {
        int type;
        const char* display;
        const char* debug;
    };
    for (const Case& c : {
             Case { 0, "end", "END" },
             Case { 2, "triggerName", "TRIGGERNAME" },
             Case { 6, "+", "PLUS" },
             Case { 16, "=", "EQUAL" },
             Case { 26, "&&", "DOUBLEAND" },
             Case { 30, "intNumber", "INTNUMBER" },
             Case { 31, "expression", "EXPRESSION" },
             Case { 32, "minusUnary", "[Unknown DebugTokenType]" },
             Case { 33, "unrecognisedTokenType33", "[Unknown DebugTokenType]" },
             Case { -1, "unrecognisedTokenType-1", "[Unknown DebugTokenType]" },
         }) {
        EXPECT_EQ(tokenTypeName(c.type), c.display) << c.type;
        EXPECT_STREQ(debugTokenTypeName(static_cast<TokenType>(c.type)), c.debug) << c.type;
    }
}
