// Expression trees of command arguments. Every node answers as a truth value, a number and a text; the
// command manager asks by the letter of the command's signature. For now the nodes are the literals
// of command strings: numbers and quoted texts.
#pragma once

#include <string>
#include <utility>

namespace scripting
{

struct EvaluationContext;

class Expr
{
public:
    virtual ~Expr() = default;
    virtual bool evaluateBool(const EvaluationContext& context) const = 0;
    virtual double evaluateNumber(const EvaluationContext& context) const = 0;
    virtual std::string evaluateString(const EvaluationContext& context) const = 0;
};

// A number literal, whole or not.
class FloatExpr : public Expr
{
public:
    explicit FloatExpr(double value)
        : value_(value)
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    // Six decimals, as 3 gives "3.000000".
    std::string evaluateString(const EvaluationContext& context) const override;

private:
    double value_;
};

// A text literal, already unescaped. As a number it is 0.
class StringExpr : public Expr
{
public:
    explicit StringExpr(std::string value)
        : value_(std::move(value))
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    std::string evaluateString(const EvaluationContext& context) const override;

private:
    std::string value_;
};

} // namespace scripting
