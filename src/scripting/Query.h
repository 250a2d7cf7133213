// One named query that script expressions call like a function: its signature code (one letter per
// argument: u an unsigned 32-bit id, f a float, s a text) and its body. Results are double so that
// entity ids keep all 32 bits on their way to a command.
#pragma once

#include "events/CallableTraits.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>

namespace scripting
{

class Query
{
public:
    // The eight parameter lists a query may have, in the order of their codes below.
    using Function
        = std::variant<std::function<double()>, std::function<double(uint32_t)>, std::function<double(float)>,
            std::function<double(const std::string&)>, std::function<double(const std::string&, uint32_t)>,
            std::function<double(uint32_t, const std::string&)>,
            std::function<double(const std::string&, const std::string&)>,
            std::function<double(uint32_t, uint32_t)>>;

    Query(std::string name, Function function)
        : name_(std::move(name))
        , function_(std::move(function))
    {
    }

    // The name it is registered under, for messages and listings.
    const std::string& getName() const { return name_; }
    // "", "u", "f", "s", "su", "us", "ss" or "uu".
    const char* getCode() const;
    const Function& getFunction() const { return function_; }

    // The argument that names an entity which must exist, and how to tell; -1 when none does.
    void setEntityArgument(int index, std::function<bool(uint32_t)> exists)
    {
        entityArgument_ = index;
        entityExists_ = std::move(exists);
    }
    int getEntityArgument() const { return entityArgument_; }
    bool entityExists(uint32_t entity) const { return !entityExists_ || entityExists_(entity); }

private:
    std::string name_;
    Function function_;
    int entityArgument_ = -1;
    std::function<bool(uint32_t)> entityExists_;
};

// The std::function a callable is stored as: its own parameter list, texts by const reference.
template <class F> struct QueryCallable : QueryCallable<decltype(&std::remove_cvref_t<F>::operator())> {
};
template <class R, class... Args> struct QueryCallable<R (*)(Args...)> {
    using Function = std::function<double(typename ArgumentPassing<Args>::type...)>;
};
template <class C, class R, class... Args> struct QueryCallable<R (C::*)(Args...)> {
    using Function = std::function<double(typename ArgumentPassing<Args>::type...)>;
};
template <class C, class R, class... Args> struct QueryCallable<R (C::*)(Args...) const> {
    using Function = std::function<double(typename ArgumentPassing<Args>::type...)>;
};

} // namespace scripting
