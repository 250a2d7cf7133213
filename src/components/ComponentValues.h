// Conversions that component factories apply to the numbers and names they
// read and write: a value from a file or a saved game must fit the field it
// goes to, so a number outside a field's range is refused rather than wrapped
// or made infinite, which would write a saved game that no longer reads back.
#pragma once

#include "state/JsonWriter.h"
#include "staticmodel/EnumNames.h"
#include "t2d/utils/InternedString.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace components
{

// The nearest integer, ties to even; false when it lies outside the i32 range.
bool roundToInt32(double value, int32_t& out);
// Truncated toward zero; false when it lies outside the i32 range.
bool truncateToInt32(double value, int32_t& out);
// False above 2147483647.
bool toInt32(unsigned value, int32_t& out);
// False when the value does not fit a float (it would become infinite).
bool toFloat32(double value, float& out);
// "Value out of range for '<key>': <value>", the refusal of the conversions above.
std::string outOfRangeMessage(std::string_view key, double value);
// "More than <capacity> numbers in '<key>'", the refusal of a surplus array element.
std::string surplusElementMessage(std::string_view key, size_t capacity);

// An enumeration read by its exact name; false for any other text, "COUNT" included.
template <class Enum, size_t N>
bool findEnumValue(const std::array<const char*, N>& names, std::string_view text, Enum& out)
{
    int index = staticmodel::findEnumName(names, text);
    if (index < 0)
        return false;
    out = static_cast<Enum>(index);
    return true;
}

// The name of a value; "COUNT" just past the table, "[Unknown <enumName>]" beyond.
template <class Enum, size_t N>
std::string enumValueName(const std::array<const char*, N>& names, Enum value, const char* enumName)
{
    return staticmodel::enumValueName(names, static_cast<long long>(value), enumName);
}

// Writes the text as a JSON string.
void writeString(state::JsonWriter& writer, std::string_view text);
// Writes key: true when the flag is set, nothing otherwise.
void writeFlag(state::JsonWriter& writer, const char* key, bool value);

// Writes key and the text.
void writeKeyAndString(state::JsonWriter& writer, const char* key, std::string_view text);

// Writes key and the name of the value.
template <class Enum, size_t N>
void writeEnumName(state::JsonWriter& writer, const char* key, const std::array<const char*, N>& names,
    Enum value, const char* enumName)
{
    writeKeyAndString(writer, key, enumValueName(names, value, enumName));
}

// The interned name's whole text; the name must not be null.
void writeName(state::JsonWriter& writer, t2d::utils::InternedString name);
// The key named text among names, numbered from 1 on (0 stands for no key
// awaited); false when no name matches.
template <class Key> bool findKey(std::span<const char* const> names, std::string_view text, Key& out)
{
    int index = staticmodel::findEnumName(names, text);
    if (index < 0)
        return false;
    out = static_cast<Key>(index + 1);
    return true;
}
// The interned text of a token's characters.
t2d::utils::InternedString internToken(const char* text, size_t length);

} // namespace components
