#include "scripting/Expr.h"

#include <cmath>

namespace scripting
{

namespace
{
// Truth tolerance: a number is true when it lies within one single-precision step of 1.
constexpr double kTruthEpsilon = 1.1920928955078125e-7;
} // namespace

bool FloatExpr::evaluateBool(const EvaluationContext&) const
{
    return std::fabs(1.0 - value_) <= kTruthEpsilon;
}

double FloatExpr::evaluateNumber(const EvaluationContext&) const
{
    return value_;
}

std::string FloatExpr::evaluateString(const EvaluationContext&) const
{
    return std::to_string(value_);
}

bool StringExpr::evaluateBool(const EvaluationContext&) const
{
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

} // namespace scripting
