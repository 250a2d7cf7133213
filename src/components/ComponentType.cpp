/*
 * Converts component types to names and back through one table expanded from
 * TESSEL_COMPONENT_TYPES, so a type added to that list is named here too.
 */
#include "components/ComponentType.h"

#include "t2d/utils/EnumNames.h"

#include <array>

namespace components
{

namespace
{

// The enumeration expands the same list, so each name's index equals its enumerator's value:
// "Facing" is at 1.
constexpr std::array<const char*, kComponentTypeCount> kComponentTypeNames = {
#define TESSEL_COMPONENT_NAME(Type, Factory, member) #Type,
    TESSEL_COMPONENT_TYPES(TESSEL_COMPONENT_NAME)
#undef TESSEL_COMPONENT_NAME
};

} // namespace

std::string componentTypeName(ComponentType type)
{
    return t2d::utils::enumValueName(kComponentTypeNames, static_cast<long long>(type), "ComponentType");
}

bool findComponentType(std::string_view name, ComponentType& out)
{
    int index = t2d::utils::findEnumName(kComponentTypeNames, name);
    if (index < 0)
        return false;
    // Reached only on a match, so a failed search leaves out unchanged.
    out = static_cast<ComponentType>(index);
    return true;
}

} // namespace components
