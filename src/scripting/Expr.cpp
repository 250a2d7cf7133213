/*
 * Evaluates the nodes of a parsed script expression as a truth value, a number or text, working
 * the result out afresh from the operands and the context each time. Variables are resolved by the
 * context, and function calls run the callable of their Query. A number is true when it is close
 * to 1, so 0, 2 and -1 are false. Operands are evaluated left before right, which must stay so
 * because calls may have side effects. This is why the left value goes into a local first: C++
 * does not fix the order within most operators.
 */
#include "scripting/Expr.h"

#include "scripting/EvaluationContext.h"
#include "scripting/Query.h"
#include "scripting/ScriptNumbers.h"
#include "t2d/utils/logger.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace scripting
{

namespace
{

// Truth tolerance: a number is true when it lies within one single-precision step of 1.
constexpr double kTruthEpsilon = 1.1920928955078125e-7;
// Two numbers are equal within one double-precision step.
constexpr double kEqualEpsilon = 2.220446049250313e-16;

// A NaN or an infinity fails the comparison and so counts as false.
bool isOne(double value)
{
    return std::fabs(value - 1.0) <= kTruthEpsilon;
}

// Rounds to single precision; values beyond its range become infinities (the plain conversion is
// undefined there).
float toFloat(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    // A NaN fails both tests and stays a NaN in the final conversion.
    if (value > kMax)
        return std::numeric_limits<float>::infinity();
    if (value < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Truncates toward zero into the unsigned 32-bit range: negative values give 0, values past it all
// ones, NaN 0.
uint32_t toUnsignedId(double value)
{
    // The negated test also catches a NaN, which a plain value <= 0.0 would let through to the
    // cast. 2.9 gives 2 here, while CommandManager::toUnsigned rounds it to 3.
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

std::string wholeNumberText(double whole)
{
    // The largest double has 309 digits before the point, so 400 characters hold any whole value
    // with its sign.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : formatSixDecimals(whole);
}

const char* boolText(bool value)
{
    return value ? "1" : "0";
}

} // namespace

bool FloatExpr::evaluateBool(const EvaluationContext&) const
{
    return isOne(value_);
}

double FloatExpr::evaluateNumber(const EvaluationContext&) const
{
    return value_;
}

std::string FloatExpr::evaluateString(const EvaluationContext&) const
{
    return formatSixDecimals(value_);
}

bool StringExpr::evaluateBool(const EvaluationContext&) const
{
    // A literal text is false and counts as 0 whatever it contains; EqualExpr is the node here
    // that reads numbers out of texts.
    return false;
}

double StringExpr::evaluateNumber(const EvaluationContext&) const
{
    return 0.0;
}

std::string StringExpr::evaluateString(const EvaluationContext&) const
{
    return value_;
}

bool VariableExpr::evaluateBool(const EvaluationContext& context) const
{
    return context.getBool(name_);
}

double VariableExpr::evaluateNumber(const EvaluationContext& context) const
{
    return context.getNumber(name_);
}

std::string VariableExpr::evaluateString(const EvaluationContext& context) const
{
    std::optional<std::string> text = context.getText(name_);
    // An unknown name stands for itself, so a bare word can serve as text. As a number the same
    // name is 0, and as a truth value false.
    return text ? std::move(*text) : name_;
}

double FunctionExpr::evaluateNumber(const EvaluationContext& context) const
{
    const char* code = query_.getCode();
    // The code's length is the number of arguments needed. With too few the call gives 0 and none
    // of them is evaluated; surplus ones are ignored.
    const size_t needed = std::strlen(code);
    if (arguments_.size() < needed) {
        logger_log(3, "Needed %zu parameters, but only have %zu in a function.", needed, arguments_.size());
        return 0.0;
    }
    auto u = [&](size_t k) {
        const uint32_t id = toUnsignedId(arguments_[k]->evaluateNumber(context));
        // Warns once when the argument the query marks as an entity names none. The existence test
        // comes last, so it is skipped once the fault has been told. The id is passed on either
        // way.
        if (static_cast<int>(k) == query_.getEntityArgument()
            && !(context.toldOnce ? context.toldOnce->already(this, 0) : missingEntityLogged_)
            && !query_.entityExists(id))
            noteMissingEntity(id, context);
        return id;
    };
    auto f = [&](size_t k) { return toFloat(arguments_[k]->evaluateNumber(context)); };
    auto s = [&](size_t k) { return arguments_[k]->evaluateString(context); };
    // Each argument is evaluated before the next, first argument first.
    const Query::Function& function = query_.getFunction();
    // The index of the variant's alternative tells the parameter types, so these cases must follow
    // the order of the alternatives in Query::Function.
    switch (function.index()) {
    case 0:
        return std::get<0>(function)();
    case 1:
        return std::get<1>(function)(u(0));
    case 2:
        return std::get<2>(function)(f(0));
    case 3:
        return std::get<3>(function)(s(0));
    case 4: {
        // The first argument needs a local, because C++ leaves the order in which a call's
        // arguments are evaluated unspecified.
        std::string a = s(0);
        return std::get<4>(function)(a, u(1));
    }
    case 5: {
        uint32_t a = u(0);
        return std::get<5>(function)(a, s(1));
    }
    case 6: {
        std::string a = s(0);
        return std::get<6>(function)(a, s(1));
    }
    case 7: {
        uint32_t a = u(0);
        return std::get<7>(function)(a, u(1));
    }
    default:
        logger_log(3, "Unrecognised query codes: '%s'", code);
        return 0.0;
    }
}

void FunctionExpr::noteMissingEntity(uint32_t entity, const EvaluationContext& context) const
{
    // Marks the fault as told, in the script's record if there is one and otherwise in this node.
    // The result of first() can be ignored, as the caller has already checked that the fault is
    // new.
    if (context.toldOnce)
        context.toldOnce->first(this, 0);
    else
        missingEntityLogged_ = true;
    std::string place = context.describePlace();
    // Outside a trigger describePlace gives nothing, so the call's own line is named if it is
    // known.
    if (place.empty() && line_ > 0)
        place = "Line " + std::to_string(line_) + ": ";
    logger_log(3, "%s%s(%u): there is no entity %u (said once for this call)", place.c_str(),
        query_.getName().c_str(), entity, entity);
}

bool FunctionExpr::evaluateBool(const EvaluationContext& context) const
{
    // Rounding to single precision first widens the tolerance a little: 1.00000017 becomes the
    // first float above 1 and is true, though isOne would reject it.
    return std::fabs(toFloat(evaluateNumber(context)) - 1.0f) <= static_cast<float>(kTruthEpsilon);
}

std::string FunctionExpr::evaluateString(const EvaluationContext& context) const
{
    // Results are doubles, so a whole result (an entity id above 2^24 included) prints exactly.
    double n = evaluateNumber(context);
    double whole = std::nearbyint(n);
    // A result of 3 prints as "3", while 2.5 goes to formatSixDecimals. For an infinity the
    // difference is a NaN, so it takes the second way too.
    if (std::fabs(n - whole) <= kTruthEpsilon)
        return wholeNumberText(whole);
    return formatSixDecimals(n);
}

bool NegativeExpr::evaluateBool(const EvaluationContext& context) const
{
    // True when the operand is close to -1. The minus is arithmetic, not a logical not: negating 1
    // gives -1 and negating 0 gives 0, both false.
    return isOne(-operand_->evaluateNumber(context));
}

double NegativeExpr::evaluateNumber(const EvaluationContext& context) const
{
    return -operand_->evaluateNumber(context);
}

std::string NegativeExpr::evaluateString(const EvaluationContext& context) const
{
    return formatSixDecimals(-operand_->evaluateNumber(context));
}

bool SumExpr::evaluateBool(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    double r = right_->evaluateNumber(context);
    // The sum is rounded to single precision before the test, as in FunctionExpr::evaluateBool.
    return std::fabs(static_cast<double>(toFloat(l + r)) - 1.0) <= kTruthEpsilon;
}

double SumExpr::evaluateNumber(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    return l + right_->evaluateNumber(context);
}

std::string SumExpr::evaluateString(const EvaluationContext& context) const
{
    // Joins the operands' texts when the node is marked as a text sum: "a" and "b" give "ab". The
    // truth and number forms ignore the mark and add numbers.
    if (textSum_) {
        std::string l = left_->evaluateString(context);
        return l + right_->evaluateString(context);
    }
    double l = left_->evaluateNumber(context);
    double r = right_->evaluateNumber(context);
    // Rounding can change large sums: 16777216 + 1 is formatted from 16777216, while
    // evaluateNumber gives 16777217.
    return formatSixDecimals(toFloat(l + r));
}

bool DifferenceExpr::evaluateBool(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    // True when the left side is larger by one, as in 5 - 4; equal operands give 0, which is
    // false.
    return isOne(l - right_->evaluateNumber(context));
}

double DifferenceExpr::evaluateNumber(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    return l - right_->evaluateNumber(context);
}

std::string DifferenceExpr::evaluateString(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    return formatSixDecimals(toFloat(l - right_->evaluateNumber(context)));
}

bool ProductExpr::evaluateBool(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    return isOne(l * right_->evaluateNumber(context));
}

double ProductExpr::evaluateNumber(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    return l * right_->evaluateNumber(context);
}

std::string ProductExpr::evaluateString(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    // Unlike sums and differences, the product is not passed through toFloat before it is
    // formatted.
    return formatSixDecimals(l * right_->evaluateNumber(context));
}

bool QuotientExpr::evaluateBool(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    return isOne(l / right_->evaluateNumber(context));
}

double QuotientExpr::evaluateNumber(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    // A zero divisor is not caught here: 1/0 gives an infinity and 0/0 a NaN, which
    // CommandManager::execute deals with when the value is a command's argument.
    return l / right_->evaluateNumber(context);
}

std::string QuotientExpr::evaluateString(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    return formatSixDecimals(l / right_->evaluateNumber(context));
}

bool RemainderExpr::evaluateBool(const EvaluationContext& context) const
{
    float l = toFloat(left_->evaluateNumber(context));
    float r = toFloat(right_->evaluateNumber(context));
    // fmod keeps fractions and takes the sign of the left operand: 5.5 and 2 give 1.5, -7 and 3
    // give -1. A zero divisor gives a NaN, which is false.
    return isOne(std::fmod(l, r));
}

double RemainderExpr::evaluateNumber(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    // Works on doubles, so whole numbers above 2^24 keep their last digits, which the truth and
    // text forms may round away.
    return std::fmod(l, right_->evaluateNumber(context));
}

std::string RemainderExpr::evaluateString(const EvaluationContext& context) const
{
    float l = toFloat(left_->evaluateNumber(context));
    float r = toFloat(right_->evaluateNumber(context));
    return formatSixDecimals(std::fmod(l, r));
}

bool EqualExpr::evaluateBool(const EvaluationContext& context) const
{
    // Both sides are compared by way of their texts, so a function result printed as "3" can equal
    // a literal 3 printed with decimals.
    std::string l = left_->evaluateString(context);
    std::string r = right_->evaluateString(context);
    double a = 0.0;
    double b = 0.0;
    bool leftIsNumber = readsAsNumber(l, a);
    bool rightIsNumber = readsAsNumber(r, b);
    // One side that reads as a number makes the comparison numeric. The tolerance is the spacing
    // of doubles just above 1; from 2 upwards neighbouring doubles lie further apart, so only
    // identical values are equal.
    if (leftIsNumber || rightIsNumber)
        return std::fabs(a - b) <= kEqualEpsilon;
    return l == r;
}

double EqualExpr::evaluateNumber(const EvaluationContext& context) const
{
    // A result of 1 or 0 lets comparisons serve as operands: adding two of them counts how many
    // hold.
    return evaluateBool(context) ? 1.0 : 0.0;
}

std::string EqualExpr::evaluateString(const EvaluationContext& context) const
{
    return boolText(evaluateBool(context));
}

bool NotEqualExpr::evaluateBool(const EvaluationContext& context) const
{
    double l = left_->evaluateNumber(context);
    // Compares numbers only and with the wider tolerance, so it is not the negation of EqualExpr.
    // 1 and 1.00000001 differ by 1e-8 and do not count as different.
    return std::fabs(l - right_->evaluateNumber(context)) > kTruthEpsilon;
}

double NotEqualExpr::evaluateNumber(const EvaluationContext& context) const
{
    return evaluateBool(context) ? 1.0 : 0.0;
}

std::string NotEqualExpr::evaluateString(const EvaluationContext& context) const
{
    return boolText(evaluateBool(context));
}

// Defines the three evaluators of an ordering node from its class name and operator; number and
// text both derive from evaluateBool. There is no tolerance, and a NaN on either side makes the
// result false.
#define TESSEL_SCRIPT_COMPARISON(Name, op)                                                                   \
    bool Name::evaluateBool(const EvaluationContext& context) const                                          \
    {                                                                                                        \
        double l = left_->evaluateNumber(context);                                                           \
        return l op right_->evaluateNumber(context);                                                         \
    }                                                                                                        \
    double Name::evaluateNumber(const EvaluationContext& context) const                                      \
    {                                                                                                        \
        return evaluateBool(context) ? 1.0 : 0.0;                                                            \
    }                                                                                                        \
    std::string Name::evaluateString(const EvaluationContext& context) const                                 \
    {                                                                                                        \
        return boolText(evaluateBool(context));                                                              \
    }

// Operands are compared as numbers even when they are texts, so a text literal is ordered as 0.
TESSEL_SCRIPT_COMPARISON(LessThanExpr, <)
TESSEL_SCRIPT_COMPARISON(GreaterThanExpr, >)
TESSEL_SCRIPT_COMPARISON(LessThanOrEqualExpr, <=)
TESSEL_SCRIPT_COMPARISON(GreaterThanOrEqualExpr, >=)

#undef TESSEL_SCRIPT_COMPARISON

} // namespace scripting
