/*
 * Checks how script files become triggers, and what is reported when they do not. A
 * ScriptFileParser reads the files one after the other as a single stream; finish closes it, after
 * which the error, the triggers and the unknown names can be asked for. The actions of a trigger
 * are compiled to a flat list of steps with jump targets, which describeSteps writes out as text
 * for comparison. The error table is run under two locales, since messages and numbers must not
 * depend on the decimal separator.
 */
#include "scripting/ScriptFileParser.h"

#include "DecimalCommaLocale.h"
#include "TestQueries.h"
#include "scripting/EvaluationContext.h"
#include "t2d/utils/TextUtils.h"

#include <gtest/gtest.h>

using namespace scripting;

namespace
{

// Each step as "index: condition -> target | command(args)", the condition and the arguments by
// their text in the empty context.
std::string describeSteps(const ScriptStepList& steps)
{
    // With no variables set, a bare variable is written as its own name, so the condition of "if
    // (a)" shows as "a". In arithmetic it counts as 0, so count + 1 shows as 1.000000.
    EvaluationContext empty;
    std::string out;
    for (size_t k = 0; k < steps.size(); ++k) {
        const ScriptStep& step = steps[k];
        // A negative target means that the step has nowhere to jump and is shown as "-", as is a
        // missing condition.
        out += std::to_string(k) + ": " + (step.condition ? step.condition->evaluateString(empty) : "-")
            + " -> " + (step.target >= 0 ? std::to_string(step.target) : "-") + " | ";
        // A step without a command does nothing but jump; it closes a block of an if chain that
        // has another block after it.
        if (step.command) {
            out += step.command->getName() + "(";
            for (size_t a = 0; a < step.command->getArgumentCount(); ++a)
                out += (a ? ", " : "") + step.command->getArgument(a)->evaluateString(empty);
            out += ")";
        } else {
            out += "exit";
        }
        out += "\n";
    }
    return out;
}

// An error and triggers can come together: the triggers completed before the fault are still
// handed over.
struct Parsed {
    std::optional<std::string> error;
    std::vector<std::unique_ptr<Trigger>> triggers;
};

class ScriptFileParserTest : public testing::Test
{
protected:
    // Reads the texts in order as the files of one scenario. The result owns its triggers, so it
    // can be used after the parser is gone.
    Parsed parse(std::initializer_list<const char*> files)
    {
        ScriptFileParser parser(&queries, sample.commands, sample.entities);
        for (const char* text : files)
            parser.read(text);
        // A file may end in the middle of a trigger that the next one continues, so a premature
        // end can be recognised only here, after the last file.
        parser.finish();
        return Parsed { parser.getError(), parser.takeTriggers() };
    }

    // The queries are built from the sample, so the sample has to be declared before them.
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries { sample };
};

// Builds the whole expected message for a character the scanner can't use. The character is passed
// as the message shows it, so the control character 1 is given as the four characters \x01.
std::string invalidMessage(
    int line, int column, const char* character, const std::vector<std::vector<std::string>>& tokens)
{
    // The header row is there even when no tokens were read, as in the case of a script that
    // starts with the bad character.
    std::vector<std::vector<std::string>> rows { { "TokenType", "Value" } };
    rows.insert(rows.end(), tokens.begin(), tokens.end());
    return "Line " + std::to_string(line) + ", col " + std::to_string(column) + ": Did not expect '"
        + character + "'\n\nThis is how the script parser understood recent tokens:\n"
        + t2d::utils::formatTable(rows, { true, false }) + "\n";
}

// Takes the parse as a function because it stands outside the fixture; the two tests that use it
// pass their own parse.
void checkErrorTable(const std::function<Parsed(const std::string&)>& parse)
{
    struct Case {
        std::string script;
        std::string error;
    };
    // These are 38 characters, so what is appended starts at column 39. With "f(1; } }" after it
    // the \";\" is at column 42, the column the message gives.
    const std::string head = "trigger(\"T\", StartTurn) { actions = { ";
    // A column is that of the token's last character: "foo" is reported at 3 and the event Nope,
    // which starts at 14, at 17. Event names must match in case, so startTurn is unknown. The
    // token list in the case with "#" starts at g, since the command f was already finished. It
    // shows 16777217 as 16777216 because a 32-bit float holds whole numbers exactly only up to 2
    // to the power of 24.
    const Case cases[] = {
        // The file parser's own messages.
        { "foo", "Line 1, col 3: State TopLevel, did not expect token IDENTIFIER" },
        { "trigger(\"T\", StartTurn) { }",
            "Line 1, col 27: State TriggerEvents, did not expect token RCPAREN" },
        { "trigger(\"T\", Nope) { }", "Line 1, col 17: Unrecognised event 'Nope'" },
        { "trigger(\"T\", COUNT) { }", "Line 1, col 18: Unrecognised event 'COUNT'" },
        { "trigger(\"T\", startTurn) { }", "Line 1, col 22: Unrecognised event 'startTurn'" },
        { "trigger(\"T\", StartTurn) { actions = { f();", "Error: Premature end of file." },
        { "trigger(\"T\", StartTurn", "Error: Premature end of file." },
        { "trigger(\"T\", StartTurn) { actions = { f(1, \"a\"); g(2.5, x, 16777217) # } }",
            invalidMessage(1, 70, "#",
                { { "IDENTIFIER", "g" }, { "LPAREN", "" }, { "FLOATNUMBER", "2.500000" }, { "COMMA", "" },
                    { "IDENTIFIER", "x" }, { "COMMA", "" }, { "INTNUMBER", "16777216" },
                    { "RPAREN", "" } }) },
        { "trigger(\"T\", StartTurn) { conditions = { return a ^ b; } actions = { } }",
            invalidMessage(1, 51, "^", { { "IDENTIFIER", "a" } }) },
        { "\x01", invalidMessage(1, 1, "\\x01", {}) },
        { "trigger(\"T\", StartTurn) { actions = { if a { f(); } } }",
            "Line 1, col 44: Not enough tokens for if" },
        { "trigger(\"T\", StartTurn) { actions = { iff (a) { f(); } } }", "Line 1, col 47: Expected if" },
        { "trigger(\"T\", StartTurn) { actions = { if (a) b { f(); } } }",
            "Line 1, col 48: Expected if ( ... )" },
        // A conditions block of two statements drops the trigger at the second and then fails.
        { "trigger(\"T\", StartTurn) { conditions = { return a; b; } actions = { } }",
            "Line 1, col 53: State TopLevel, did not expect token SEMICOLON" },
        // Actions before conditions: the conditions' tokens become a command.
        { "trigger(\"T\", StartTurn) { actions = { f(); } conditions = { return 1; } }",
            "Line 1, col 69: Command: first token was CONDITIONS, not an identifier." },
        // The command parser's messages.
        { head + "; } }", "Line 1, col 39: Command: zero tokens." },
        { head + "f(1; } }", "Line 1, col 42: Command: not enough closing parentheses." },
        // A ";" left out is named at the end of the command that lacks it.
        { head + "f(1) 2; } }", "Line 1, col 43: expected ';' at the end of the command f(...)" },
        { head + "f(1)\n    g(2); } }", "Line 1, col 43: expected ';' at the end of the command f(...)" },
        { head + "f x; } }", "Line 1, col 42: Command: Expected ( after identifier" },
        { head + "\"s\"(); } }",
            "Line 1, col 44: Command: first token was QUOTEDSTRING, not an identifier." },
        // The expression parser's messages, in commands, conditions and if headers.
        { head + "f(1 +); } }",
            "Line 1, col 45: While parsing Command: Can't parse expression: too few input values." },
        { head + "f(1 2); } }",
            "Line 1, col 45: While parsing Command: Can't parse expression: Too many input values." },
        { head + "f(, nope()); } }",
            "Line 1, col 50: While parsing Command: Can't parse expression: unrecognised identifier nope" },
        { head + "f(a = 1); } }",
            "Line 1, col 47: While parsing Command: Can't parse expression: unexpected operator =" },
        { "trigger(\"T\", StartTurn) { conditions = { return x = 1; } actions = { } }",
            "Line 1, col 54: Can't parse expression: unexpected operator =" },
        { "trigger(\"T\", StartTurn) { conditions = { return ; } actions = { } }",
            "Line 1, col 49: Can't parse expression: Too few input values." },
        { head + "if (- - 1) { f(); } } }", "Line 1, col 50: Can't parse expression: too few input values." },
        { head + "if (a) { f(); } else if (a b) { f(); } } }",
            "Line 1, col 69: Can't parse expression: Too many input values." },
        // Blocks the steps cannot express are refused.
        { head + "if (a) { if (b) { f(); } } } }",
            "Line 1, col 55: A block inside a block is not supported" },
        { head + "if (a) { } f(); } }", "Line 1, col 48: Empty block" },
        { head + "if (a) { f(); } else { } g(); } }", "Line 1, col 62: Empty block" },
        { head + "else { f(); } } }", "Line 1, col 44: else without an if block before it" },
        { head + "if (a) { f(); } g(); else { h(); } } }",
            "Line 1, col 65: else without an if block before it" },
        { head + "if (a) { f(); } else { g(); } else { h(); } } }",
            "Line 1, col 74: else without an if block before it" },
        { head + "if (a) { f() } } }", "Line 1, col 51: expected ';' at the end of the command f(...)" },
        { head + "f() } }", "Line 1, col 42: expected ';' at the end of the command f(...)" },
        // Left-over tokens that are no complete command before a "}".
        { head + "f } }", "Line 1, col 43: Expected ; before }" },
        // A number the scanner can't read says so, rather than "too many input values".
        { head + "f(1.5e3); } }",
            "Line 1, col 45: Can't read the number '1.5e3': numbers are digits with at most one decimal "
            "point, "
            "no exponent or letters" },
        { head + "f(2E-4); } }",
            "Line 1, col 44: Can't read the number '2E-4': numbers are digits with at most one decimal "
            "point, "
            "no exponent or letters" },
        { "trigger(\"T\", StartTurn) { conditions = { return 7x > 1; } actions = { } }",
            "Line 1, col 50: Can't read the number '7x': numbers are digits with at most one decimal point, "
            "no exponent or letters" },
        // A comment left open hid every trigger after it.
        { "trigger(\"T\", StartTurn) { actions = { f(); } }\n  /* trigger(\"U\", EndTurn) { }",
            "Line 2, col 2: the comment opened by /* here is never closed by */" },
        { head + "f(); /* } }", "Line 1, col 43: the comment opened by /* here is never closed by */" },
        // Chains deeper than the expression parser builds.
        { head + "f(1" +
                [] {
                    // The chain has kMaxExpressionDepth operators, one level more than is allowed
                    // once the leaf is counted. The expected column adds the 38 characters of
                    // head, 3 for "f(1", 2 for each "+1" and 2 for ");", which leads to the
                    // semicolon.
                    std::string chain;
                    for (uint32_t k = 0; k < kMaxExpressionDepth; ++k)
                        chain += "+1";
                    return chain;
                }()
                + "); } }",
            "Line 1, col " + std::to_string(38 + 3 + 2 * kMaxExpressionDepth + 2)
                + ": While parsing Command: Can't parse expression: nested or chained deeper than "
                + std::to_string(kMaxExpressionDepth) + " levels; split it into shorter expressions" },
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.script);
        // A script that parses although it should not shows up as "(none)" against the expected
        // message.
        EXPECT_EQ(parsed.error.value_or("(none)"), c.error) << c.script;
    }
}

} // namespace

// The script string belongs to the caller, so the pointer taken from it stays valid for the whole
// parse.
TEST_F(ScriptFileParserTest, ErrorTexts)
{
    checkErrorTable([this](const std::string& script) { return parse({ script.c_str() }); });
}

TEST_F(ScriptFileParserTest, ErrorTextsUnderDecimalCommaLocale)
{
    testsupport::DecimalCommaLocale locale;
    // Fails rather than passing under an ordinary locale, where the run would add nothing to the
    // test above. The table's 2.500000 is a value that a decimal comma would change.
    ASSERT_TRUE(locale.active()) << "no decimal-comma locale could be had";
    checkErrorTable([this](const std::string& script) { return parse({ script.c_str() }); });
}

TEST_F(ScriptFileParserTest, ChainsCompileToJumps)
{
    Parsed parsed
        = parse({ testsupport::readFile(testsupport::fixturePath("scripts/if-else-chain.script")).c_str() });
    // The error is dereferenced only when the assertion fails, which is when it holds a text.
    ASSERT_FALSE(parsed.error) << *parsed.error;
    ASSERT_EQ(parsed.triggers.size(), 2u);
    // When a is false, step 0 jumps to 2, where b is tested. When a is true, x() runs and step 1
    // jumps over the rest of the chain to 6. When b is false, step 2 jumps to 5, the else block;
    // otherwise y() and z() run and step 4 jumps to 6. The last block needs no exit step because
    // it runs straight on into v().
    EXPECT_EQ(describeSteps(parsed.triggers[0]->getSteps()),
        "0: a -> 2 | x()\n"
        "1: - -> 6 | exit\n"
        "2: b -> 5 | y()\n"
        "3: - -> - | z()\n"
        "4: - -> 6 | exit\n"
        "5: - -> - | w()\n"
        "6: - -> - | v()\n");
    // A lone if has no other block to skip, so it gets no exit step; a false condition just goes
    // to the next step.
    EXPECT_EQ(describeSteps(parsed.triggers[1]->getSteps()),
        "0: a -> 1 | x()\n"
        "1: - -> - | v()\n");

    // Two chains one after the other, the second without an else.
    parsed = parse({ "trigger(\"T\", EndTurn) { actions = { if (a) { x(); } else { y(); } "
                     "if (b) { p(); q(); } else if (c) { r(); } s(); } }" });
    ASSERT_FALSE(parsed.error) << *parsed.error;
    // Targets count from the start of the whole list, not of their chain. The first chain leaves
    // by step 1 to 3, where the second begins. In the second, a false b goes to 6 and a false c to
    // 7, the first step after the chain, since there is no else block to go to.
    EXPECT_EQ(describeSteps(parsed.triggers[0]->getSteps()),
        "0: a -> 2 | x()\n"
        "1: - -> 3 | exit\n"
        "2: - -> - | y()\n"
        "3: b -> 6 | p()\n"
        "4: - -> - | q()\n"
        "5: - -> 7 | exit\n"
        "6: c -> 7 | r()\n"
        "7: - -> - | s()\n");
}

TEST_F(ScriptFileParserTest, TriggersTheirEventsAndConditions)
{
    Parsed parsed = parse(
        { testsupport::readFile(testsupport::fixturePath("scripts/hold-the-bridge.script")).c_str() });
    ASSERT_FALSE(parsed.error) << *parsed.error;
    ASSERT_EQ(parsed.triggers.size(), 1u);
    const Trigger& bridge = *parsed.triggers[0];
    EXPECT_EQ(bridge.getName(), "Hold the bridge");
    // The events keep the order in which the trigger names them.
    EXPECT_EQ(
        bridge.getEvents(), (std::vector<EventId> { EventId::StartTurn, EventId::ControlPointCapture }));
    ASSERT_EQ(bridge.getConditions().size(), 2u);
    // The condition is worked out in the empty context and gives 0, so it shows as a number and
    // not as a name.
    EXPECT_EQ(describeSteps(bridge.getSteps()),
        "0: 0 -> 2 | victory(1.000000)\n"
        "1: - -> 3 | exit\n"
        "2: - -> - | promptEndTurn()\n");

    parsed = parse({
        "trigger(\"Twice \\\"quoted\\\"\", Fire, Fire, Miss) { conditions = { return 1 && 2 > 1 && x; } "
        "actions = { } }"
        "trigger(\"Conditions only\", EndTurn) { conditions = { return 1; } }"
        "trigger(\"Counter\", StartGame) { actions = { setVar(count, count + 1); setVar(x); } }",
    });
    // The three triggers of this text follow one another with nothing between "}" and the next
    // name, as the string pieces are joined without a line break.
    ASSERT_FALSE(parsed.error) << *parsed.error;
    // The trigger with conditions and no actions block is dropped.
    ASSERT_EQ(parsed.triggers.size(), 2u);
    // The backslashes are removed from the name, while the quotes they protect remain part of it.
    EXPECT_EQ(parsed.triggers[0]->getName(), "Twice \"quoted\"");
    // An event named twice is kept twice.
    EXPECT_EQ(parsed.triggers[0]->getEvents(),
        (std::vector<EventId> { EventId::Fire, EventId::Fire, EventId::Miss }));
    // The condition is split at each && of the return statement: 1, then 2 > 1, then x. This is
    // why && is accepted here although the expression parser refuses it.
    EXPECT_EQ(parsed.triggers[0]->getConditions().size(), 3u);
    // An empty actions block still completes the trigger; it simply has no steps.
    EXPECT_TRUE(parsed.triggers[0]->getSteps().empty());
    // setVar with arguments sets a variable of its own trigger; too short a call is left alone.
    EXPECT_EQ(describeSteps(parsed.triggers[1]->getSteps()),
        "0: - -> - | setTriggerVar(Counter, count, 1.000000)\n"
        "1: - -> - | setVar(x)\n");
}

TEST_F(ScriptFileParserTest, FilesAreOneTokenStream)
{
    Parsed parsed = parse({ testsupport::readFile(
                                testsupport::fixturePath("scripts/scenario-ends-inside-trigger.script"))
                                .c_str(),
        testsupport::readFile(testsupport::fixturePath("scripts/global-continues-trigger.script")).c_str() });
    ASSERT_FALSE(parsed.error) << *parsed.error;
    ASSERT_EQ(parsed.triggers.size(), 2u);
    EXPECT_EQ(parsed.triggers[0]->getName(), "Begun in the scenario");
    // begin() comes from the first file and end() from the second, yet both are steps of the one
    // trigger that was open between them.
    EXPECT_EQ(describeSteps(parsed.triggers[0]->getSteps()), "0: - -> - | begin()\n1: - -> - | end()\n");
    EXPECT_EQ(parsed.triggers[1]->getName(), "Global");

    // Lines count from 1 again in the second file; the first fault stops all reading.
    parsed = parse({ "trigger(\"A\", StartGame) { actions = { } }\n\n", "\nfoo",
        "trigger(\"B\", StartGame) { actions = { } }" });
    EXPECT_EQ(parsed.error.value_or(""), "Line 2, col 3: State TopLevel, did not expect token IDENTIFIER");
    // The trigger completed before the fault is kept, and the third file adds nothing although it
    // has no fault of its own.
    ASSERT_EQ(parsed.triggers.size(), 1u);
    EXPECT_EQ(parsed.triggers[0]->getName(), "A");
}

TEST_F(ScriptFileParserTest, LinesEndAtLfCrLfAndALoneCr)
{
    // The same script with each kind of line end: a line comment ends at the line's end, so every
    // trigger after one is read, and faults are placed on the same line.
    const std::string lines[] = {
        "trigger(\"A\", StartTurn) { // first",
        "    actions = { f(); } // after the actions",
        "}",
        "trigger(\"B\", EndTurn) { actions = { g(); } }",
        "trigger(\"C\", EndTurn) { actions = { h(1 +); } }",
    };
    for (const char* end : { "\n", "\r\n", "\r" }) {
        std::string text;
        for (const std::string& line : lines)
            text += line + end;
        Parsed parsed = parse({ text.c_str() });
        EXPECT_EQ(parsed.error.value_or("(none)"),
            "Line 5, col 43: While parsing Command: Can't parse expression: too few input values.")
            << testing::PrintToString(end);
        // C holds the fault and is left out, while A and B before it are kept. B stands after the
        // comment of the second line, so finding it shows that the comment ended there.
        ASSERT_EQ(parsed.triggers.size(), 2u) << testing::PrintToString(end);
        EXPECT_EQ(parsed.triggers[0]->getName(), "A");
        EXPECT_EQ(parsed.triggers[1]->getName(), "B");
    }
}

TEST_F(ScriptFileParserTest, CallsOfThePlayersOwnCommandsAreWarnedAboutWithTheirLine)
{
    // The commands are marked before anything is read, because the warnings arise while the parser
    // reads the calls.
    sample.commands.setPlayerOnly("set");
    sample.commands.setPlayerOnly("toggleSetting");
    ScriptFileParser parser(&queries, sample.commands, sample.entities);
    // A warning is not an error, so read still returns true and goes on to the next call.
    ASSERT_TRUE(parser.read("trigger(\"T\", StartTurn) {\n"
                            "    actions = { f(); set(\"username\", \"mallory\");\n"
                            "        if (a) { toggleSetting(\"no-fog\"); } }\n"
                            "}\n"));
    const std::vector<std::string> warnings = parser.takeWarnings();
    // The column is that of the semicolon which ends the call: 48 for set, 41 for toggleSetting.
    // The call inside the if block is found as well as the plain one.
    EXPECT_EQ(warnings,
        (std::vector<std::string> { "Line 2, col 48: set changes the player's settings; a scenario script "
                                    "can't run it, so the call will "
                                    "be refused",
            "Line 3, col 41: toggleSetting changes the player's settings; a scenario script can't run it, so "
            "the "
            "call will be refused" }));
    // Taking the warnings empties the list, so the same warning is not reported twice.
    EXPECT_TRUE(parser.takeWarnings().empty());
    // The calls stay steps: the command manager refuses them when they run.
    parser.finish();
    ASSERT_FALSE(parser.getError()) << *parser.getError();
    // The steps are f, set and toggleSetting, the last one with the condition a.
    EXPECT_EQ(parser.takeTriggers().front()->getSteps().size(), 3u);
}

TEST_F(ScriptFileParserTest, AnUnexpectedCharacterListsOnlyTheLatestTokens)
{
    // After a command of 200,000 tokens the message once listed them all, built for minutes.
    std::string chain = "f(1";
    // Each turn adds two tokens, a plus and a number, all of them within one command that is still
    // open when the "#" comes.
    for (int k = 0; k < 100000; ++k)
        chain += "+1";
    Parsed parsed = parse({ ("trigger(\"T\", StartTurn) { actions = { " + chain + " # } }").c_str() });
    ASSERT_TRUE(parsed.error);
    const std::string& message = *parsed.error;
    EXPECT_NE(message.find("Did not expect '#'"), std::string::npos) << message.substr(0, 200);
    // The tokens of the chain alternate between plus and number, so half of the rows shown must be
    // PLUS. Counting them shows that the list is cut to the latest kShownRecentTokens.
    size_t rows = 0;
    for (size_t at = message.find("PLUS"); at != std::string::npos; at = message.find("PLUS", at + 1))
        ++rows;
    EXPECT_EQ(rows, ScriptFileParser::kShownRecentTokens / 2);
    // The length of the message stays bounded however long the command is.
    EXPECT_LT(message.size(), 4096u);
}

// Every name an expression reads must be given a value by something: a variable its trigger sets, a
// parameter of one of its events, or (through triggerVar) a variable some trigger sets. Anything else
// reads as 0 forever, so it is named once, at its first use, with the count of the uses after it.
TEST_F(ScriptFileParserTest, NamesNothingSetsAreNamedOnceAtTheirFirstUse)
{
    // Each file is a pair of its name and its text, because the problems are reported with the
    // file's name in front.
    struct Case {
        const char* why;
        std::vector<std::pair<const char*, const char*>> files;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        { "a bare name nothing sets, in a condition, an if and a command argument",
            { { "m.script",
                "trigger(\"T\", StartTurn) {\n"
                "    conditions = { return notSetAnywhere == 0; }\n"
                "    actions = {\n"
                "        if (notSetAnywhere > 1) { victory(notSetAnywhere); }\n"
                "    }\n"
                "}\n" } },
            { "m.script:2:27: unknown name 'notSetAnywhere': not a variable trigger \"T\" sets nor a "
              "parameter "
              "of its events, and 2 more uses of it" } },
        { "the trigger's own variable, an event parameter, and the other trigger's variable read by "
          "triggerVar",
            { { "m.script",
                "trigger(\"A\", ControlPointCapture) {\n"
                "    actions = {\n"
                "        setVar(\"count\", count + 1);\n"
                "        setTriggerVar(\"B\", \"seen\", capturedControlPoint);\n"
                "    }\n"
                "}\n"
                "trigger(\"B\", StartTurn) {\n"
                "    conditions = { return triggerVar(\"B\", \"seen\") == 0 && triggerVar(\"A\", \"count\") "
                "> 1; }\n"
                "    actions = { victory(0); }\n"
                "}\n" } },
            {} },
        { "a misspelt variable read through triggerVar names what the trigger does set",
            { { "m.script",
                "trigger(\"Reinforcements\", StartTurn) {\n"
                "    conditions = { return triggerVar(\"Reinforcements\", \"arived\") == 0; }\n"
                "    actions = { setVar(\"arrived\", 1); }\n"
                "}\n" } },
            { "m.script:2:27: triggerVar reads \"arived\" of trigger \"Reinforcements\", a variable no "
              "script sets "
              "(that trigger sets \"arrived\")" } },
        { "a parameter of an event the trigger does not wait for",
            { { "m.script", "trigger(\"T\", StartTurn) {\n    actions = { victory(entityID); }\n}\n" } },
            { "m.script:2:25: unknown name 'entityID': not a variable trigger \"T\" sets nor a parameter of "
              "its "
              "events" } },
        { "a variable set in the second file is known to the first; each fault names its own file",
            { { "m.script",
                  "trigger(\"T\", StartTurn) {\n"
                  "    conditions = { return triggerVar(\"G\", \"done\") == 0; }\n"
                  "    actions = { victory(0); }\n"
                  "}\n" },
                { "global.script",
                    "trigger(\"G\", EndTurn) {\n    actions = { setVar(\"done\", 1); log(missing); "
                    "}\n}\n" } },
            { "global.script:2:40: unknown name 'missing': not a variable trigger \"G\" sets nor a parameter "
              "of "
              "its events (it knows 'done')" } },
    };
    for (const Case& c : cases) {
        // Uses the parser directly rather than through parse, which does not pass file names.
        ScriptFileParser parser(&queries, sample.commands, sample.entities);
        for (const auto& [file, text] : c.files)
            parser.read(text, file);
        // The names are judged after all the files are read, since a variable set in the second
        // file also counts for the first.
        parser.finish();
        ASSERT_FALSE(parser.getError()) << c.why << ": " << *parser.getError();
        std::vector<std::string> problems;
        for (const ScriptProblem& problem : parser.getNameProblems())
            problems.push_back(problem.describe());
        // Compares the complete list in order, so a problem too many fails just as a missing one
        // does; the cases with an empty list check that known names are left alone.
        EXPECT_EQ(problems, c.problems) << c.why;
    }
}
