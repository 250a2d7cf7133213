/*
 * Parses small script expressions, or builds the trees by hand, and checks what they evaluate to
 * as truth, number and text. One table of expressions with expected values is run twice, in the
 * ordinary locale and again with a decimal comma, so parsing and printing must not follow
 * LC_NUMERIC. The remaining tests cover how far query arguments are evaluated, where a name gets
 * its value (trigger variables first, then event parameters found by signature position), and
 * which nodes count as text. Trees hold no event or variables themselves: these come in through
 * the EvaluationContext given to each evaluation.
 */
#include "scripting/Expr.h"

#include "DecimalCommaLocale.h"
#include "TestQueries.h"
#include "components/ScriptComponent.h"
#include "events/EventData.h"
#include "events/EventType.h"
#include "scripting/EvaluationContext.h"
#include "support/ConsoleCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace scripting;
using testsupport::parseText;

namespace
{

// Expected for 7 % 0. A NaN is unequal to itself, so the table has to test for it with std::isnan
// rather than EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A NaN prints with or without its sign by how it was made; the sign is no part of what is tested.
std::string withoutNaNSign(std::string text)
{
    // Only the whole text "-nan" is changed; "-inf" keeps its sign, because the case -1 / 0
    // depends on it.
    return text == "-nan" ? "nan" : text;
}

// Returns void because ASSERT_TRUE leaves the function on failure: one expression that does not
// parse ends the table there, while a wrong value is reported and the next case still runs.
void checkValueTable(const QueryManager& queries)
{
    // The three expectations are independent readings of one tree, and none can be derived from
    // another: 2 has the number 2 but is false, and "1" in quotes prints as 1 but has the number
    // 0.
    struct Case {
        const char* expression;
        bool truth;
        double number;
        const char* text;
    };
    // Some traced cases: 1 + "a" + 2 prints as joined text but its number is 1 + 0 + 2 = 3.
    // length(12) is 9 because the argument becomes the text 12.000000. plusLength(2, "abc") is 2 *
    // 100 + 3 = 203, which would differ if the arguments were swapped.
    const Case cases[] = {
        // Literals: numbers are true within 2^-23 of 1, texts never.
        { "1.0000001", true, 1.0000001, "1.000000" },
        { "2", false, 2, "2.000000" },
        { "\"1\"", false, 0, "1" },
        { "0.5", false, 0.5, "0.500000" },
        // Equality reads texts as numbers when either side is one, else compares the bytes.
        { "\"1\" == 1.0", true, 1, "1" },
        { "\"abc\" == \"abc\"", true, 1, "1" },
        { "\"abc\" == \"abd\"", false, 0, "0" },
        { "\"abc\" == 0", true, 1, "1" },
        { "\" 2.5\\n\" == 2.5", true, 1, "1" },
        // A side that is no number counts with its leading number.
        { "\"2.5x\" == 2.5", true, 1, "1" },
        { "\"2,5\" == 2.5", false, 0, "0" },
        { "\"abc\" != \"abd\"", false, 0, "0" },
        { "1 != 1.0000001", false, 0, "0" },
        { "1 != 1.000001", true, 1, "1" },
        // A name that is neither a trigger variable nor an event parameter.
        { "x == \"x\"", true, 1, "1" },
        { "x > 0", false, 0, "0" },
        { "x", false, 0, "x" },
        // Sums join texts when either operand is a text literal.
        { "\"a\" + 1", true, 1, "a1.000000" },
        { "1 + \"a\" + 2", false, 3, "1.000000a2.000000" },
        { "1 + 2", false, 3, "3.000000" },
        { "0.5 + 0.5", true, 1, "1.000000" },
        { "x + 1", true, 1, "1.000000" },
        { "7 - 5", false, 2, "2.000000" },
        { "2 * 3", false, 6, "6.000000" },
        { "6 / 4", false, 1.5, "1.500000" },
        { "7 % 4", false, 3, "3.000000" },
        { "-7 % 4", false, -3, "-3.000000" },
        { "-3", false, -3, "-3.000000" },
        { "0 - -1", true, 1, "1.000000" },
        { "-(-1)", true, 1, "1.000000" },
        // IEEE arithmetic: no errors.
        { "7 % 0", false, kNaN, "nan" },
        { "1 / 0", false, kInf, "inf" },
        { "-1 / 0", false, -kInf, "-inf" },
        { "1 < 2", true, 1, "1" },
        { "2 < 1", false, 0, "0" },
        { "2 > 1", true, 1, "1" },
        { "1 <= 1", true, 1, "1" },
        { "1 >= 2", false, 0, "0" },
        // Query results: whole ones print as whole numbers, every other with six decimals.
        { "three()", false, 3, "3" },
        { "half()", false, 2.5, "2.500000" },
        { "one()", true, 1, "1" },
        { "three() == 3", true, 1, "1" },
        { "half() * 2 == three() + 2", true, 1, "1" },
        // Ids keep all 32 bits; the id none reads as all ones.
        { "transientId()", false, 3221225473.0, "3221225473" },
        { "noId()", false, 4294967295.0, "4294967295" },
        { "echo(transientId())", false, 3221225473.0, "3221225473" },
        // u arguments truncate toward zero into the unsigned 32-bit range.
        { "echo(3.9)", false, 3, "3" },
        { "echo(-5)", false, 0, "0" },
        { "echo(4294967296)", false, 4294967295.0, "4294967295" },
        { "echo(1 / 0)", false, 4294967295.0, "4294967295" },
        { "echo(7 % 0)", false, 0, "0" },
        { "echoFloat(0.1)", false, static_cast<double>(0.1f), "0.100000" },
        { "length(\"four\")", false, 4, "4" },
        { "length(12)", false, 9, "9" },
        { "lengthPlus(\"ab\", 3)", false, 5, "5" },
        { "plusLength(2, \"abc\")", false, 203, "203" },
        { "same(\"a\" + 1, \"a1.000000\")", true, 1, "1" },
        { "pair(4, 2)", false, 42, "42" },
        { "pair(4, 2, 9)", false, 42, "42" },
        // Too few arguments: a warning, and 0.
        { "pair(4)", false, 0, "0" },
    };
    // With no event and no trigger variables, the name x is found nowhere, so it reads as its own
    // name in text and as 0 in arithmetic.
    EvaluationContext empty;
    for (const Case& c : cases) {
        std::string error;
        ExprPtr tree = parseText(c.expression, &queries, error);
        ASSERT_TRUE(tree) << c.expression << ": " << error;
        EXPECT_EQ(tree->evaluateBool(empty), c.truth) << c.expression;
        double number = tree->evaluateNumber(empty);
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(number)) << c.expression;
        } else {
            // The comparison is exact, without a tolerance. That is why echoFloat(0.1) expects
            // 0.1f widened to double, which is not the same value as the double 0.1.
            EXPECT_EQ(number, c.number) << c.expression;
        }
        EXPECT_EQ(withoutNaNSign(tree->evaluateString(empty)), c.text) << c.expression;
    }
}

} // namespace

TEST(Expr, ValuesOfEveryNode)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries(sample);
    checkValueTable(queries);
}

// The expected texts keep their decimal points, so a number read or written through the C locale
// shows up as a mismatch.
TEST(Expr, ValuesUnderDecimalCommaLocale)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries(sample);
    // Declared last, so the sample and the queries are set up before the switch, and the old
    // locale is back before they are destroyed.
    testsupport::DecimalCommaLocale locale;
    ASSERT_TRUE(locale.active()) << "no decimal-comma locale could be had";
    // Proves that the switch reaches the C library's formatting; otherwise the table could pass
    // without testing anything new.
    ASSERT_EQ(std::to_string(0.5), "0,500000");
    checkValueTable(queries);
}

// pair puts its first argument in the tens and its second in the units, so ticks of 1 and then 2
// give 12; evaluating them in reverse would give 21.
TEST(Expr, QueryArgumentsAreEvaluatedOnlyAsFarAsTheCodeReaches)
{
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries(sample);
    EvaluationContext empty;
    std::string error;
    ExprPtr tree = parseText("pair(tick(), tick(), tick())", &queries, error);
    ASSERT_TRUE(tree) << error;
    // First argument first; the third is never evaluated.
    EXPECT_EQ(tree->evaluateNumber(empty), 12.0);
    EXPECT_EQ(queries.ticks, 2);

    testsupport::ConsoleCapture capture;
    ExprPtr tooFew = parseText("pair(tick())", &queries, error);
    ASSERT_TRUE(tooFew) << error;
    EXPECT_EQ(tooFew->evaluateNumber(empty), 0.0);
    // Still 2 from the first expression: the argument count is checked before any argument is
    // evaluated, so the lone tick() never runs.
    EXPECT_EQ(queries.ticks, 2);
    EXPECT_TRUE(capture.contains("Needed 2 parameters, but only have 1 in a function.")) << capture.text();
}

TEST(Expr, VariablesComeFromTheTriggerThenTheEvent)
{
    components::ScriptComponent variables;
    // entityID is also the event's parameter, with another value, to show which source wins. The
    // flag is 0.000001 away from 1, further than the 2^-23 allowed to a literal, and is still
    // expected to be true.
    variables.variables["Hold"] = { { "entityID", "9" }, { "flag", "1.000001" }, { "word", "abc" } };
    variables.variables["Other"] = { { "x", "5" } };
    // The signature has one letter per value of the record, and addParameter ties a name to a
    // position in it, here entityID to the value 7.
    EventType removed(makeSignature("u"));
    removed.addParameter("entityID", 0);
    EventArgsU event(EventId::EntityRemoved, 7);

    struct Case {
        const char* trigger;
        const char* name;
        const char* text; // null: found nowhere
        double number;
        bool truth;
    };
    // Hold has its own entityID, so 9 hides the event's 7; Other has none and falls through to 7.
    // x belongs to Other alone, and Hold does not see it.
    for (const Case& c : {
             Case { "Hold", "entityID", "9", 9, false },
             Case { "Hold", "flag", "1.000001", 1.000001, true },
             Case { "Hold", "word", "abc", 0, false },
             Case { "Hold", "x", nullptr, 0, false },
             Case { "Other", "entityID", "7", 7, false },
             Case { "Other", "x", "5", 5, false },
             Case { "", "entityID", "7", 7, false },
         }) {
        EvaluationContext context;
        context.event = &event;
        context.eventType = &removed;
        context.triggerVariables = &variables;
        context.triggerName = c.trigger;
        std::optional<std::string> text = context.getText(c.name);
        EXPECT_EQ(text.has_value(), c.text != nullptr) << c.trigger << " " << c.name;
        if (text && c.text) {
            EXPECT_EQ(*text, c.text) << c.trigger << " " << c.name;
        }
        EXPECT_EQ(context.getNumber(c.name), c.number) << c.trigger << " " << c.name;
        EXPECT_EQ(context.getBool(c.name), c.truth) << c.trigger << " " << c.name;
        VariableExpr variable(c.name);
        // A name found nowhere evaluates to the name itself, although getText reports no value for
        // it.
        EXPECT_EQ(variable.evaluateString(context), c.text ? c.text : c.name);
    }

    // Without trigger variables or an event nothing is found.
    EvaluationContext empty;
    EXPECT_FALSE(empty.getText("entityID"));
}

TEST(Expr, EventParametersByTheirSignature)
{
    // Positions count from 0 over all letters, the string included: weapon is the s at 2, hitx the
    // first f at 6, delta the last i at 10. The attacker id has its top bit set, so reading it as
    // signed would print a negative number.
    EventType hit(makeSignature("uusiuufffui"));
    hit.addParameter("attacker", 0);
    hit.addParameter("weapon", 2);
    hit.addParameter("kind", 3);
    hit.addParameter("hitx", 6);
    hit.addParameter("delta", 10);
    EventArgsHit event(EventId::Hit, 0xC0000001u, 2, "cannon", -1, 0, 1, 1.5f, 2.0f, 0.0f, 1, -3);
    EvaluationContext context;
    context.event = &event;
    context.eventType = &hit;
    EXPECT_EQ(context.getText("attacker"), "3221225473");
    EXPECT_EQ(context.getText("weapon"), "cannon");
    EXPECT_EQ(context.getText("kind"), "-1");
    EXPECT_EQ(context.getText("hitx"), "1.500000");
    EXPECT_EQ(context.getNumber("hitx"), 1.5);
    EXPECT_EQ(context.getText("delta"), "-3");
    EXPECT_FALSE(context.getText("missing"));

    EventType fire(makeSignature("uuus"));
    fire.addParameter("third", 2);
    fire.addParameter("name", 3);
    EventArgsUUUS fired(EventId::Fire, 1, 2, 3, "volley");
    context.event = &fired;
    context.eventType = &fire;
    EXPECT_EQ(context.getNumber("third"), 3.0);
    EXPECT_EQ(context.getText("name"), "volley");

    // A record of another shape than its type is not read.
    EventArgsU other(EventId::Fire, 5);
    // The type still describes uuus, where third is at position 2, but this record holds a single
    // value. Both carry the id Fire, so the id alone cannot tell them apart.
    context.event = &other;
    EXPECT_FALSE(context.getText("third"));

    // The two signatures with a string among ints are not read, with a warning.
    EventType preFire(makeSignature("uusii"));
    preFire.addParameter("a", 0);
    EventArgsUUSII pre(EventId::PreFire, 1, 2, "s", 3, 4);
    context.event = &pre;
    context.eventType = &preFire;
    testsupport::ConsoleCapture capture;
    // Even the parameter at position 0, ahead of the string, is refused: the signature is rejected
    // as a whole.
    EXPECT_FALSE(context.getText("a"));
    EXPECT_EQ(capture.count("Script: Unsupported event signature."), 1u) << capture.text();
}

TEST(Expr, TreesTellTheirChildren)
{
    // One text operand makes the whole sum text, which is how a chain such as 1 + "a" + 2 goes on
    // joining.
    auto sum = std::make_unique<SumExpr>(std::make_unique<StringExpr>("a"), std::make_unique<FloatExpr>(1));
    EXPECT_TRUE(sum->isString());
    EXPECT_EQ(sum->getChildCount(), 2u);
    EXPECT_TRUE(sum->getChild(0)->isString());
    EXPECT_FALSE(sum->getChild(1)->isString());
    EXPECT_EQ(sum->getChild(2), nullptr);
    // Takes ownership of the sum and leaves the pointer null, so the checks on the sum have to
    // come before this. A negation is a number even over a text operand.
    NegativeExpr negative(std::move(sum));
    EXPECT_FALSE(negative.isString());
    EXPECT_EQ(negative.getChildCount(), 1u);
    EXPECT_NE(negative.getChild(0), nullptr);
    EXPECT_EQ(negative.getChild(1), nullptr);
    // A variable does not count as text, whatever it may hold when evaluated, so this sum adds
    // numbers.
    SumExpr numbers(std::make_unique<VariableExpr>("a"), std::make_unique<FloatExpr>(1));
    EXPECT_FALSE(numbers.isString());
}
