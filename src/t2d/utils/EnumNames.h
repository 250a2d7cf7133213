// Enumerations read from and written as their names: the lookup in a name
// table and the name of a value, shared by the mod's tables.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace t2d::utils
{

// The position of text in names, compared exactly (case matters); -1 when no name matches.
int findEnumName(std::span<const char* const> names, std::string_view text);
// names[value]; "COUNT" for the value just past the table; "[Unknown <enumName>]" otherwise.
std::string enumValueName(std::span<const char* const> names, long long value, const char* enumName);
// The value of the enumeration named text (its position in names); false, with
// out untouched, when no name matches.
template <class Enum> bool findEnumValue(std::span<const char* const> names, std::string_view text, Enum& out)
{
    int index = findEnumName(names, text);
    if (index < 0)
        return false;
    out = static_cast<Enum>(index);
    return true;
}

} // namespace t2d::utils
