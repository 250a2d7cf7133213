/*
 * Checks the expression parser against tables of texts, each with the tree or the error it must
 * give. A text is scanned into tokens and parsed, and describe writes the resulting tree as a
 * string, so that precedence and nesting can be compared as plain text. The table runs under the
 * usual locale and under one with a decimal comma, and each time once through parseText and once
 * with a single ExpressionScratch passed through all the parses. The other tests check how many
 * tokens a parse consumes, what it writes back into the caller's tokens and the depth at which it
 * refuses a tree.
 */
#include "scripting/ExpressionParser.h"

#include "DecimalCommaLocale.h"
#include "TestQueries.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptNumbers.h"

#include <gtest/gtest.h>

using namespace scripting;
using testsupport::parseText;

namespace
{

// The tree written out by node class: Sum(Var a, 2), call[...] for a query call.
std::string describe(const Expr* e)
{
    if (!e)
        return "null";
    // Describes the children in order and recurses through describe, so the text nests exactly as
    // the tree does.
    auto children = [&]() {
        std::string out;
        for (size_t k = 0; k < e->getChildCount(); ++k)
            out += (k ? ", " : "") + describe(e->getChild(k));
        return out;
    };
    if (auto f = dynamic_cast<const FloatExpr*>(e)) {
        std::string text = formatSixDecimals(f->getValue());
        // Takes off the trailing zeros and then a bare point: 1.500000 becomes 1.5 and 2.000000
        // becomes 2. The loop stops at the point, so the zeros of a whole number such as 10 are
        // kept.
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        return text;
    }
    // The quotes keep a string apart from a number or a variable of the same text.
    if (auto s = dynamic_cast<const StringExpr*>(e))
        return "\"" + s->getValue() + "\"";
    if (auto v = dynamic_cast<const VariableExpr*>(e))
        return "Var " + v->getName();
    // A call shows its arguments but not the query's name, so three() is call[] and pair(1,) is
    // call[1].
    if (dynamic_cast<const FunctionExpr*>(e))
        return "call[" + children() + "]";
    struct Name {
        // A plain function pointer is enough, since the lambdas below capture nothing.
        bool (*is)(const Expr*);
        const char* name;
    };
    static const Name kNames[] = {
        { [](const Expr* x) { return dynamic_cast<const NegativeExpr*>(x) != nullptr; }, "Neg" },
        { [](const Expr* x) { return dynamic_cast<const SumExpr*>(x) != nullptr; }, "Sum" },
        { [](const Expr* x) { return dynamic_cast<const DifferenceExpr*>(x) != nullptr; }, "Diff" },
        { [](const Expr* x) { return dynamic_cast<const ProductExpr*>(x) != nullptr; }, "Product" },
        { [](const Expr* x) { return dynamic_cast<const QuotientExpr*>(x) != nullptr; }, "Quotient" },
        { [](const Expr* x) { return dynamic_cast<const RemainderExpr*>(x) != nullptr; }, "Rem" },
        { [](const Expr* x) { return dynamic_cast<const EqualExpr*>(x) != nullptr; }, "Eq" },
        { [](const Expr* x) { return dynamic_cast<const NotEqualExpr*>(x) != nullptr; }, "Ne" },
        { [](const Expr* x) { return dynamic_cast<const LessThanExpr*>(x) != nullptr; }, "Lt" },
        { [](const Expr* x) { return dynamic_cast<const GreaterThanExpr*>(x) != nullptr; }, "Gt" },
        { [](const Expr* x) { return dynamic_cast<const LessThanOrEqualExpr*>(x) != nullptr; }, "Le" },
        { [](const Expr* x) { return dynamic_cast<const GreaterThanOrEqualExpr*>(x) != nullptr; }, "Ge" },
    };
    for (const Name& n : kNames)
        if (n.is(e))
            return std::string(n.name) + "(" + children() + ")";
    // A node class without a row in kNames comes out as "?", which no expected tree contains, so
    // the comparison fails visibly.
    return "?";
}

// Runs the whole table twice against the same queries: first through parseText, then through
// parseExpression with one shared scratch. Both passes must give the same trees and the same error
// texts.
void checkParserTable(const QueryManager& queries)
{
    struct Case {
        const char* text;
        const char* tree; // empty when the text does not parse
        const char* error;
    };
    // The trees pin down the binding. Operators of one rank group from the left: a - b - c is
    // Diff(Diff(a, b), c), and 2 * 3 % 4 / 5 takes the product first, then the remainder, then the
    // quotient. A sign binds tighter than *, and the order comparisons bind tighter than == and
    // !=. The two spellings of the message differ on purpose here: "Too few" is for an empty text
    // or argument, "too few" for an operator or an open parenthesis left without its operands.
    const Case cases[] = {
        // The worked example: signs at the start and after ",".
        { "-a * (b + 2) >= pair(x, -1)", "Ge(Product(Neg(Var a), Sum(Var b, 2)), call[Var x, Neg(1)])", "" },
        { "a - b - c", "Diff(Diff(Var a, Var b), Var c)", "" },
        { "a < b == c", "Eq(Lt(Var a, Var b), Var c)", "" },
        { "2 * -3", "Product(2, Neg(3))", "" },
        { "1 - -1", "Diff(1, Neg(1))", "" },
        { "1 + 2 * 3 % 4 / 5", "Sum(1, Quotient(Rem(Product(2, 3), 4), 5))", "" },
        { "a != b <= c >= d > e", "Ne(Var a, Gt(Ge(Le(Var b, Var c), Var d), Var e))", "" },
        { "(1 + 2) * 3", "Product(Sum(1, 2), 3)", "" },
        // A stray ")" moves the operators before it to the output and is dropped.
        { "1 + 2) * 3", "Product(Sum(1, 2), 3)", "" },
        { "\"t\" + 1.5", "Sum(\"t\", 1.5)", "" },
        // Query calls: no arguments, a trailing comma, nested calls; arity is checked when evaluated.
        { "three()", "call[]", "" },
        { "pair(1,)", "call[1]", "" },
        { "pair(echo(1 + 2), (3))", "call[call[Sum(1, 2)], 3]", "" },
        { "three(1, 2)", "call[1, 2]", "" },
        // A name not followed by "(" is a variable whatever it is called; an unclosed call too.
        { "three", "Var three", "" },
        { "three(", "Var three", "" },
        { "noSuchQuery", "Var noSuchQuery", "" },
        { "", "", "Can't parse expression: Too few input values." },
        { "1 2", "", "Can't parse expression: Too many input values." },
        { "- - 1", "", "Can't parse expression: too few input values." },
        { "1 +", "", "Can't parse expression: too few input values." },
        { "(1", "", "Can't parse expression: too few input values." },
        { "(1 + 2", "", "Can't parse expression: too few input values." },
        { "x = 1", "", "Can't parse expression: unexpected operator =" },
        { "a && b", "", "Can't parse expression: unexpected operator &&" },
        { "a . b", "", "Can't parse expression: unexpected operator ." },
        { "a ; b", "", "Can't parse expression: unexpected operator ;" },
        { "{ 1 }", "", "Can't parse expression: unexpected operator }" },
        { "a : b", "", "Can't parse expression: unexpected operator :" },
        { "1 ! 2", "", "Can't parse expression: unexpected operator invalid" },
        // The later fault of the scan replaces the earlier one.
        { "x = 1 && 2", "", "Can't parse expression: unexpected operator &&" },
        { "noSuchQuery(1)", "", "Can't parse expression: unrecognised identifier noSuchQuery" },
        { "pair(, 1)", "", "Can't parse expression: Too few input values." },
        { "pair(1, 2 3)", "", "Can't parse expression: Too many input values." },
        { "pair(1, nope())", "", "Can't parse expression: unrecognised identifier nope" },
    };
    for (const Case& c : cases) {
        std::string error;
        ExprPtr tree = parseText(c.text, &queries, error);
        // A failed parse gives a null tree, which counts as the empty string, so one comparison
        // covers both the trees and the failures.
        EXPECT_EQ(tree ? describe(tree.get()) : "", c.tree) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Again with one scratch for the whole table, as a script file's parser keeps it: whatever a
    // parse (a failed one, a nested one) left behind would change or show after it.
    ExpressionScratch scratch;
    for (const Case& c : cases) {
        std::vector<scripting::Token> tokens = testsupport::scanTokens(c.text);
        std::string error;
        size_t consumed = 0;
        ExprPtr tree = parseExpression(scratch, &queries, tokens, 0, tokens.size(), error, consumed);
        EXPECT_EQ(tree ? describe(tree.get()) : "", c.tree) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // Checked after each text, so that a leftover is reported at the parse that left it and
        // not at a later one that trips over it.
        EXPECT_TRUE(scratch.operators.empty() && scratch.output.empty() && scratch.trees.empty()) << c.text;
    }
}

} // namespace

TEST(ExpressionParser, TreesAndErrors)
{
    // The queries are built from the sample, so it is declared first and destroyed last.
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries(sample);
    checkParserTable(queries);
}

TEST(ExpressionParser, TreesAndErrorsUnderDecimalCommaLocale)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries(sample);
    // Declared after the sample and the queries, so these are set up before the locale changes.
    // Number reading or writing that followed the locale would show in the 1.5 of the table, whose
    // tree must still be written with a point.
    testsupport::DecimalCommaLocale locale;
    // Without such a locale on the machine the test would repeat the one above and prove nothing,
    // so it fails here instead.
    ASSERT_TRUE(locale.active()) << "no decimal-comma locale could be had";
    checkParserTable(queries);
}

TEST(ExpressionParser, StopsAfterTheFirstTopLevelComma)
{
    std::string error;
    size_t consumed = 0;
    ExprPtr tree = parseText("1, 2", nullptr, error, &consumed);
    ASSERT_TRUE(tree) << error;
    EXPECT_EQ(describe(tree.get()), "1");
    // The comma itself is counted: "1" and "," make 2, and the caller can go on at the token after
    // it.
    EXPECT_EQ(consumed, 2u);

    // A "," inside parentheses still ends the run.
    tree = parseText("(1, 2)", nullptr, error, &consumed);
    // The tokens "(", "1" and "," are consumed. The parenthesis is still open at that point, hence
    // the error below.
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(error, "Can't parse expression: too few input values.");

    tree = parseText("a + b", nullptr, error, &consumed);
    ASSERT_TRUE(tree) << error;
    // With no comma in the text all three tokens are consumed.
    EXPECT_EQ(consumed, 3u);

    // Without a registry every call is unknown.
    tree = parseText("three()", nullptr, error, &consumed);
    // The same text parses to call[] in the table above, where the queries are passed.
    EXPECT_FALSE(tree);
    EXPECT_EQ(error, "Can't parse expression: unrecognised identifier three");
}

TEST(ExpressionParser, SignsAreMarkedInTheCallersTokens)
{
    std::vector<scripting::Token> tokens = testsupport::scanTokens("-1 - (-2)");
    std::string error;
    size_t consumed = 0;
    // The parser changes the tokens it is given: a minus in sign position has its type rewritten
    // in the caller's vector. A caller that parses the same tokens again therefore sees
    // MinusUnary.
    ExprPtr tree = parseExpression(nullptr, tokens, 0, tokens.size(), error, consumed);
    ASSERT_TRUE(tree) << error;
    ASSERT_EQ(tokens.size(), 7u);
    // The seven tokens are - 1 - ( - 2 ). The minus at the start and the one after "(" are signs,
    // while the one after the number 1 stays a subtraction.
    EXPECT_EQ(tokens[0].type, TokenType::MinusUnary);
    EXPECT_EQ(tokens[2].type, TokenType::Minus);
    EXPECT_EQ(tokens[4].type, TokenType::MinusUnary);
    EvaluationContext empty;
    // -1 - (-2) is 1; a sign taken for a subtraction, or the reverse, could not give this value.
    EXPECT_EQ(tree->evaluateNumber(empty), 1.0);
}

TEST(ExpressionParser, RefusesTreesDeeperThanTheLimit)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries(sample);
    // Texts with n levels above their leaves: a chain of one operator, signs, calls in calls, a chain
    // that leans right through parentheses.
    auto chain = [](const char* op, size_t n) {
        // n operators join n + 1 ones, so chain("+", 3) is "1 + 1 + 1 + 1" with the value 4 and
        // three levels above its deepest leaf.
        std::string text = "1";
        for (size_t k = 0; k < n; ++k)
            text += std::string(" ") + op + " 1";
        return text;
    };
    // Each opening text brings one "(", so n closing parentheses balance it: wrapped("-(", 2) is
    // "-(-(1))".
    auto wrapped = [](const char* open, size_t n) {
        std::string text;
        for (size_t k = 0; k < n; ++k)
            text += open;
        return text + "1" + std::string(n, ')');
    };
    // The leaf counts as a level too, so this many operators above it reach exactly
    // kMaxExpressionDepth. One more is the first text to be refused.
    const size_t deepest = kMaxExpressionDepth - 1;
    struct Case {
        std::string text;
        bool parses;
        double value;
    };
    // Each shape is tried at the limit or one past it. The expected -1 of the nested signs needs
    // an odd number of them, so it holds while kMaxExpressionDepth is even; an odd limit would
    // make that value 1.
    const Case cases[] = {
        { chain("+", deepest), true, static_cast<double>(deepest + 1) },
        { chain("+", deepest + 1), false, 0 },
        { chain("*", deepest + 1), false, 0 },
        { chain("==", deepest + 1), false, 0 },
        { wrapped("-(", deepest), true, -1 },
        { wrapped("-(", deepest + 1), false, 0 },
        { wrapped("echo(", deepest), true, 1 },
        { wrapped("echo(", deepest + 1), false, 0 },
        { wrapped("1 + (", deepest), true, static_cast<double>(deepest + 1) },
        { wrapped("1 + (", deepest + 1), false, 0 },
        // Parentheses alone add no level; a chain inside them still counts.
        { std::string(5000, '(') + "1" + std::string(5000, ')'), true, 1 },
        { "(" + chain("-", deepest + 1) + ") * 2", false, 0 },
        // What crashed before: far past the limit, where evaluating, describing or even destroying
        // the tree ran out of stack, and the nested argument parses recursed as deep.
        { chain("+", 500000), false, 0 },
        { wrapped("echo(", 200000), false, 0 },
    };
    ExpressionScratch scratch;
    for (const Case& c : cases) {
        // The longest text has two million bytes, so a failure prints its first 40 characters and
        // its size.
        const std::string shown = c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " bytes)";
        std::string error;
        ExprPtr tree = parseText(c.text, &queries, error);
        EXPECT_EQ(tree != nullptr, c.parses) << shown << ": " << error;
        if (tree) {
            // Evaluating the accepted trees shows that a tree at the limit can be walked to its
            // leaves as well as built.
            EvaluationContext empty;
            EXPECT_EQ(tree->evaluateNumber(empty), c.value) << shown;
        } else {
            // The number in the message is taken from the constant, so the test follows a changed
            // limit.
            EXPECT_NE(error.find("deeper than " + std::to_string(kMaxExpressionDepth) + " levels"),
                std::string::npos)
                << shown << ": " << error;
        }
        // One scratch for all: a refused parse leaves nothing behind.
        std::vector<scripting::Token> tokens = testsupport::scanTokens(c.text);
        size_t consumed = 0;
        error.clear();
        tree = parseExpression(scratch, &queries, tokens, 0, tokens.size(), error, consumed);
        EXPECT_EQ(tree != nullptr, c.parses) << shown;
        // Here the depths are checked as well as the other three stacks, since a refusal comes
        // from them and may stop a parse halfway.
        EXPECT_TRUE(scratch.operators.empty() && scratch.output.empty() && scratch.trees.empty()
            && scratch.depths.empty())
            << shown;
    }
}
