// Expression trees of trigger conditions, if conditions and command arguments. Values carry no type:
// every node answers as a truth value, a number and a text, and the caller picks the view it needs.
// A tree owns its children, never changes once built and may be evaluated any number of times; its
// only effects are those of the queries it calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scripting
{

struct EvaluationContext;
class Query;

class Expr
{
public:
    virtual ~Expr() = default;
    virtual bool evaluateBool(const EvaluationContext& context) const = 0;
    virtual double evaluateNumber(const EvaluationContext& context) const = 0;
    virtual std::string evaluateString(const EvaluationContext& context) const = 0;
    virtual size_t getChildCount() const { return 0; }
    // Null for an index past the end.
    virtual const Expr* getChild(size_t) const { return nullptr; }
    // A text literal, or a sum that joins texts; variables and queries never count.
    virtual bool isString() const { return false; }
};

using ExprPtr = std::unique_ptr<Expr>;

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
    double getValue() const { return value_; }

private:
    double value_;
};

// A text literal, already unescaped. As a number it is 0, as a truth value false.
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
    bool isString() const override { return true; }
    const std::string& getValue() const { return value_; }

private:
    std::string value_;
};

// A name: a variable of the running trigger or a parameter of the event; as a text, the name itself
// when neither holds it.
class VariableExpr : public Expr
{
public:
    // line and column: where the name is written, for the checks made after a file is read.
    explicit VariableExpr(std::string name, int line = 0, int column = 0)
        : name_(std::move(name))
        , line_(line)
        , column_(column)
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    std::string evaluateString(const EvaluationContext& context) const override;
    const std::string& getName() const { return name_; }
    int getLine() const { return line_; }
    int getColumn() const { return column_; }

private:
    std::string name_;
    int line_;
    int column_;
};

// A query call; the query belongs to the query manager, the arguments to the node.
class FunctionExpr : public Expr
{
public:
    FunctionExpr(const Query& query, std::vector<ExprPtr> arguments, int line = 0, int column = 0)
        : query_(query)
        , arguments_(std::move(arguments))
        , line_(line)
        , column_(column)
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    // The query's result; 0 with a warning when the call has fewer arguments than the query takes.
    double evaluateNumber(const EvaluationContext& context) const override;
    // A whole result as a whole number ("3"), any other with six decimals.
    std::string evaluateString(const EvaluationContext& context) const override;
    size_t getChildCount() const override { return arguments_.size(); }
    const Expr* getChild(size_t k) const override
    {
        return k < arguments_.size() ? arguments_[k].get() : nullptr;
    }
    const Query& getQuery() const { return query_; }
    int getLine() const { return line_; }
    int getColumn() const { return column_; }

private:
    // Logs, the first time only (for the running script, else for this call), that the entity the
    // query is asked about does not exist: a call naming an id the scenario lacks would otherwise
    // answer "none" silently forever.
    void noteMissingEntity(uint32_t entity, const EvaluationContext& context) const;

    const Query& query_;
    std::vector<ExprPtr> arguments_;
    int line_;
    int column_;
    mutable bool missingEntityLogged_ = false;
};

class NegativeExpr : public Expr
{
public:
    explicit NegativeExpr(ExprPtr operand)
        : operand_(std::move(operand))
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    std::string evaluateString(const EvaluationContext& context) const override;
    size_t getChildCount() const override { return 1; }
    const Expr* getChild(size_t k) const override { return k == 0 ? operand_.get() : nullptr; }

private:
    ExprPtr operand_;
};

// The two-operand nodes; the left operand is always evaluated before the right one.
class BinaryExpr : public Expr
{
public:
    BinaryExpr(ExprPtr left, ExprPtr right)
        : left_(std::move(left))
        , right_(std::move(right))
    {
    }
    size_t getChildCount() const override { return 2; }
    const Expr* getChild(size_t k) const override
    {
        return k == 0 ? left_.get() : k == 1 ? right_.get() : nullptr;
    }

protected:
    ExprPtr left_;
    ExprPtr right_;
};

// A sum of numbers, or the texts joined when either operand is a text.
class SumExpr : public BinaryExpr
{
public:
    SumExpr(ExprPtr left, ExprPtr right)
        : BinaryExpr(std::move(left), std::move(right))
        , textSum_(left_->isString() || right_->isString())
    {
    }
    bool evaluateBool(const EvaluationContext& context) const override;
    double evaluateNumber(const EvaluationContext& context) const override;
    std::string evaluateString(const EvaluationContext& context) const override;
    bool isString() const override { return textSum_; }

private:
    bool textSum_;
};

#define TESSEL_SCRIPT_BINARY_EXPR(Name)                                                                      \
    class Name : public BinaryExpr                                                                           \
    {                                                                                                        \
    public:                                                                                                  \
        using BinaryExpr::BinaryExpr;                                                                        \
        bool evaluateBool(const EvaluationContext& context) const override;                                  \
        double evaluateNumber(const EvaluationContext& context) const override;                              \
        std::string evaluateString(const EvaluationContext& context) const override;                         \
    };

TESSEL_SCRIPT_BINARY_EXPR(DifferenceExpr)
TESSEL_SCRIPT_BINARY_EXPR(ProductExpr)
TESSEL_SCRIPT_BINARY_EXPR(QuotientExpr)
// IEEE remainder as fmod: by zero it is NaN, not an error.
TESSEL_SCRIPT_BINARY_EXPR(RemainderExpr)
// Compares as numbers when either side's text reads as one, else as texts.
TESSEL_SCRIPT_BINARY_EXPR(EqualExpr)
TESSEL_SCRIPT_BINARY_EXPR(NotEqualExpr)
TESSEL_SCRIPT_BINARY_EXPR(LessThanExpr)
TESSEL_SCRIPT_BINARY_EXPR(GreaterThanExpr)
TESSEL_SCRIPT_BINARY_EXPR(LessThanOrEqualExpr)
TESSEL_SCRIPT_BINARY_EXPR(GreaterThanOrEqualExpr)

#undef TESSEL_SCRIPT_BINARY_EXPR

} // namespace scripting
