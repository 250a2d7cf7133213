// Conversions that component factories apply to the numbers and names they
// read and write: a value from a file or a saved game must fit the field it
// goes to, so a number outside a field's range is refused rather than wrapped
// or made infinite, which would write a saved game that no longer reads back.
#pragma once

#include "components/JsonWriter.h"
#include "t2d/utils/EnumNames.h"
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

// Writes the text as a JSON string.
void writeString(state::JsonWriter& writer, std::string_view text);

// Writes key and the text.
void writeKeyAndString(state::JsonWriter& writer, const char* key, std::string_view text);

// The interned name's whole text; the name must not be null.
void writeName(state::JsonWriter& writer, t2d::utils::InternedString name);
// The interned text of a token's characters.
t2d::utils::InternedString internToken(const char* text, size_t length);

} // namespace components
