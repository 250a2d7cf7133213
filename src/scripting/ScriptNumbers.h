// Numbers to text and back for script values, the same on every machine: none of these follow the
// process locale, so a decimal comma in LC_NUMERIC changes neither comparisons nor texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scripting
{

// Fixed notation with six digits after the point: 3 gives "3.000000", infinity "inf".
std::string formatSixDecimals(double value);

// Reads the leading number of a text as strtod does in the "C" locale (leading whitespace, a sign,
// decimal or hexadecimal digits, an exponent, inf, nan) and returns how many characters it used;
// 0 (and value 0) when the text does not begin with a number.
size_t readLeadingNumber(std::string_view text, double& value);

// The leading number of a text, 0 when it has none (as atof).
double leadingNumberOf(std::string_view text);

// True when the whole text is one number, optionally followed by spaces, tabs, carriage returns and
// newlines; value receives the leading number either way.
bool readsAsNumber(std::string_view text, double& value);

} // namespace scripting
