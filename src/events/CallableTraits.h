// Deduces the parameter list of a callable (lambda, function pointer, std::function) so that the
// event and command managers can pick the typed form that matches it.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

namespace scripting
{

// Strings travel as const references; every other argument by value.
template <class T> struct ArgumentPassing {
    using type = std::remove_cvref_t<T>;
};
template <class T>
requires std::is_same_v<std::remove_cvref_t<T>, std::string>
struct ArgumentPassing<T> {
    using type = const std::string&;
};

template <class... Args> struct ParameterList {
    using Function = std::function<void(typename ArgumentPassing<Args>::type...)>;
};

template <class F> struct CallableTraits : CallableTraits<decltype(&std::remove_cvref_t<F>::operator())> {
};
template <class R, class... Args> struct CallableTraits<R (*)(Args...)> : ParameterList<Args...> {
};
template <class R, class... Args> struct CallableTraits<R(Args...)> : ParameterList<Args...> {
};
template <class C, class R, class... Args> struct CallableTraits<R (C::*)(Args...)> : ParameterList<Args...> {
};
template <class C, class R, class... Args>
struct CallableTraits<R (C::*)(Args...) const> : ParameterList<Args...> {
};
template <class C, class R, class... Args>
struct CallableTraits<R (C::*)(Args...) noexcept> : ParameterList<Args...> {
};
template <class C, class R, class... Args>
struct CallableTraits<R (C::*)(Args...) const noexcept> : ParameterList<Args...> {
};

} // namespace scripting
