// Whether two components of one type hold the same saved fields bit for bit,
// for a type with a field table, whatever its equality counts as the same: a
// saved value must reload to exactly what was saved.
#pragma once

#include "components/ComponentTypeList.h"
#include "state/ComponentFactoryList.h"

#include <optional>

namespace testsupport
{

template <class T>
std::optional<bool> sameSavedBits(const components::Component& a, const components::Component& b)
{
    if constexpr (requires { T::kFields; })
        return T::kFields.sameSaved(static_cast<const T&>(a), static_cast<const T&>(b));
    else
        return std::nullopt;
}

// Nothing for a type without a field table, whose equality is the check.
inline std::optional<bool> sameSavedBits(const components::Component& a, const components::Component& b)
{
    switch (a.type()) {
#define TESSEL_SAME_SAVED_BITS(Type, Factory, member)                                                        \
    case components::ComponentType::Type:                                                                    \
        return sameSavedBits<components::Factory##Component>(a, b);
        TESSEL_COMPONENT_TYPES(TESSEL_SAME_SAVED_BITS)
#undef TESSEL_SAME_SAVED_BITS
    case components::ComponentType::COUNT:
        break;
    }
    return std::nullopt;
}

} // namespace testsupport
