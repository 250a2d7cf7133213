// The 48 kinds of component an entity can have, in their fixed order, with the
// names used as keys in entity JSON and in messages, and the 64-bit masks that
// the entity store keeps per entity.
#pragma once

#include "components/ComponentTypeList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace components
{

// In the order of TESSEL_COMPONENT_TYPES, which is part of the saved-game
// format and of the state hash.
enum class ComponentType : uint32_t {
#define TESSEL_COMPONENT_ENUMERATOR(Type, Factory, member) Type,
    TESSEL_COMPONENT_TYPES(TESSEL_COMPONENT_ENUMERATOR)
#undef TESSEL_COMPONENT_ENUMERATOR
        COUNT
};

constexpr size_t kComponentTypeCount = static_cast<size_t>(ComponentType::COUNT);
static_assert(kComponentTypeCount <= 64, "an entity's component set is a 64-bit mask");

constexpr size_t typeIndex(ComponentType type)
{
    return static_cast<size_t>(type);
}

// The name of the type: "COUNT" for the value 48, "[Unknown ComponentType]" above it.
std::string componentTypeName(ComponentType type);
// The type of an exact, case-sensitive name; false for "COUNT" and any other text.
bool findComponentType(std::string_view name, ComponentType& out);

// The mask bit of one type, and of several: componentMask(ComponentType::Position, ComponentType::Move).
constexpr uint64_t componentMask(ComponentType type)
{
    return uint64_t { 1 } << static_cast<uint32_t>(type);
}
template <class... Types> constexpr uint64_t componentMask(ComponentType first, Types... rest)
{
    return (componentMask(first) | ... | componentMask(rest));
}

} // namespace components
