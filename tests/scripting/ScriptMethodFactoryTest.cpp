/*
 * Parses command texts into script steps and compares the result with a written form. The table
 * test runs its texts through one factory, has describeScriptMethodFactory evaluate the parsed
 * arguments and write the calls back as one line, and checks that line together with the error
 * text, since a fault can leave earlier calls in the list. The literal test calls
 * unescapeStringLiteral directly, then sends one awkward string through the factory to see where
 * the argument ends.
 */
#include "scripting/ScriptMethodFactory.h"

#include "scripting/EvaluationContext.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>
#include <string>

using namespace scripting;
using testsupport::ConsoleCapture;

namespace
{

// The parsed calls written back as name(arg|arg...), texts quoted, for comparison.
std::string describeScriptMethodFactory(const ScriptStepList& steps)
{
    // Arguments are expressions, so they need a context to evaluate in. In this one a bare name
    // such as objectives comes out as its own text.
    EvaluationContext empty;
    std::string out;
    for (const ScriptStep& step : steps) {
        if (!out.empty())
            out += " ";
        // A step may carry no command. It is written as a marker so that it shows up in the
        // comparison instead of being dereferenced.
        if (!step.command) {
            out += "<none>";
            continue;
        }
        out += step.command->getName() + "(";
        for (size_t k = 0; k < step.command->getArgumentCount(); ++k) {
            if (k > 0)
                out += "|";
            const Expr* e = step.command->getArgument(k);
            std::string text = e->evaluateString(empty);
            // Numbers and texts are told apart by value: 0.000000 evaluates to zero but contains a
            // period, so it stays bare, while x is zero without a period and gets quotes. A joined
            // text such as t1.000000 contains a period and therefore stays bare too.
            out += e->evaluateNumber(empty) == 0.0 && text.find('.') == std::string::npos ? "\"" + text + "\""
                                                                                          : text;
        }
        out += ")";
    }
    return out;
}

} // namespace

TEST(ScriptMethodFactory, ParsesCallsAndReportsFaults)
{
    struct Case {
        const char* text;
        const char* calls;
        const char* error;
    };
    ScriptMethodFactory factory;
    for (const Case& c :
        {
            // An empty place before a comma counts as an empty text, but one before the closing
            // parenthesis adds nothing: f(,) has one argument, f(1,,2) three and f(1,) one.
            Case { "fps;", "fps()", "" },
            Case { "fps();", "fps()", "" },
            Case { ";; fps ;;", "fps()", "" },
            Case { "", "", "" },
            Case { "f(,)", "f(\"\")", "" },
            Case { "f(1,,2)", "f(1.000000|\"\"|2.000000)", "" },
            Case { "f(1,)", "f(1.000000)", "" },
            Case { "f(-60.0, 0.5, \"x\")", "f(-60.000000|0.500000|\"x\")", "" },
            Case { "a(1); b(2)", "a(1.000000) b(2.000000)", "" },
            Case { "f(1", "", "Line 1, col 3: Command: not enough closing parentheses." },
            Case { "f(1) 2", "", "Line 1, col 6: Command: had token INTNUMBER after the end." },
            Case { "f x", "", "Line 1, col 3: Command: Expected ( after identifier" },
            Case {
                "\"s\"()", "", "Line 1, col 5: Command: first token was QUOTEDSTRING, not an identifier." },
            Case { "a(1); b(", "a(1.000000)", "Line 1, col 8: Command: not enough closing parentheses." },
            Case { "a();\n  b(", "a()", "Line 2, col 4: Command: not enough closing parentheses." },
            // Arguments are whole expressions.
            Case { "a(1 + 2, -x, \"t\" + 1, (2) * 3)", "a(3.000000|-0.000000|t1.000000|6.000000)", "" },
            Case { "a(1 +)", "",
                "Line 1, col 6: While parsing Command: Can't parse expression: too few input values." },
            Case { "a(b(1))", "",
                "Line 1, col 7: While parsing Command: Can't parse expression: unrecognised identifier b" },
            // An unclosed quote is a token of its own.
            Case { "a(\"open)", "",
                "Line 1, col 8: While parsing Command: Can't parse expression: unexpected operator invalid" },
            // A bare name is a variable: in the empty context of a command string, its own name.
            Case { "showWindow(objectives)", "showWindow(\"objectives\")", "" },
            Case { "f(a,,b)", "f(\"a\"|\"\"|\"b\")", "" },
            // spawn always has a third argument.
            Case { "spawn(x, y)", "spawn(\"x\"|\"y\"|0.000000)", "" },
            Case { "spawn(x, y, z)", "spawn(\"x\"|\"y\"|\"z\")", "" },
            Case { "spawn(x)", "spawn(\"x\")", "" },
            Case { "spawn", "spawn()", "" },
            Case { "f(2,3", "", "Line 1, col 5: Command: not enough closing parentheses." },
            Case { "my_var()", "", "Line 1, col 8: Command: Expected ( after identifier" },
            // Later faults replace earlier ones.
            Case { "f x; g(", "", "Line 1, col 7: Command: not enough closing parentheses." },
        }) {
        // Filled beforehand so that a successful parse has to clear it; an untouched string would
        // fail the rows that expect no error.
        std::string error = "stale";
        ScriptStepList steps = factory.parse(c.text, error);
        EXPECT_EQ(describeScriptMethodFactory(steps), c.calls) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ScriptMethodFactory, StringLiterals)
{
    struct Case {
        const char* quoted;
        const char* value;
    };
    // The last row ends in a backslash directly before the closing quote, and neither reaches the
    // value.
    for (const Case& c : {
             Case { "\"\"", "" },
             Case { "\"a\\\"b\"", "a\"b" },
             Case { "\"tab\\there\\n\"", "tab\there\n" },
             Case { "\"\\\\\"", "\\" },
             Case { "\"line\nbreak\"", "line\nbreak" },
             Case { "\"end\\\"", "end" },
         })
        EXPECT_EQ(unescapeStringLiteral(c.quoted), c.value) << c.quoted;

    ConsoleCapture capture;
    // An unknown escape loses both its backslash and its letter, and the rest of the text is kept.
    EXPECT_EQ(unescapeStringLiteral("\"a\\qb\""), "ab");
    EXPECT_TRUE(capture.contains("Unrecognised escape character q")) << capture.text();

    // A string whose text ends in an escaped backslash runs on to the next double quote.
    ScriptMethodFactory factory;
    std::string error;
    // The script text is f("x\\", "). Its second quote follows a backslash and does not close the
    // string, so the call gets one argument, x\", and a space, rather than two.
    ScriptStepList steps = factory.parse("f(\"x\\\\\", \")", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(describeScriptMethodFactory(steps), "f(\"x\\\", \")");
}
