/*
 * Converts script numbers to text and back with to_chars and from_chars, which ignore the locale.
 * readLeadingNumber does the work for the other two readers. It handles itself what from_chars
 * does not take, namely leading whitespace, a plus sign and the 0x prefix, and asks
 * outOfRangeValue for a result when the number does not fit a double.
 */
#include "scripting/ScriptNumbers.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace scripting
{

namespace
{

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars leaves the value alone when it is out of range; strtod gives an infinity for a number
// too large and zero for one too small. Which of the two is told by the decimal magnitude.
double outOfRangeValue(std::string_view digits, bool hexadecimal)
{
    long exponent = 0;
    long magnitude = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    const char exponentMark = hexadecimal ? 'p' : 'e';
    size_t i = 0;
    for (; i < digits.size(); ++i) {
        char c = digits[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (c == exponentMark || c == exponentMark - 32)
            break;
        if (!seenNonZero && c != '0') {
            seenNonZero = true;
            if (afterPoint)
                magnitude = -1;
        } else if (!seenNonZero && afterPoint) {
            --magnitude;
        }
        // Counts the digits before the point from the first nonzero one: 1e400 gives 1 here, and 1
        // + 400 is above 0, hence infinity.
        if (seenNonZero && !afterPoint)
            ++magnitude;
    }
    if (i < digits.size()) {
        long value = 0;
        std::string_view rest = digits.substr(i + 1);
        bool negative = !rest.empty() && rest.front() == '-';
        if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
            rest.remove_prefix(1);
        for (char c : rest) {
            // The bound stops value at about a thousand million, so it fits even a 32-bit long.
            if (c < '0' || c > '9' || value > 100000000)
                break;
            value = value * 10 + (c - '0');
        }
        exponent = negative ? -value : value;
    }
    // A hexadecimal exponent counts powers of two and one digit is worth four of them, hence the
    // division by 4: 1p-2000 gives 1 - 500, which is below 0, so the result is zero.
    return magnitude + (hexadecimal ? exponent / 4 : exponent) > 0 ? std::numeric_limits<double>::infinity()
                                                                   : 0.0;
}

} // namespace

std::string formatSixDecimals(double value)
{
    // Wide enough for the largest finite double in fixed notation.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(buffer, result.ptr);
}

size_t readLeadingNumber(std::string_view text, double& value)
{
    value = 0.0;
    size_t pos = 0;
    while (pos < text.size() && isCSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // from_chars takes its own minus sign: a second sign is no number.
    if (pos >= text.size() || text[pos] == '+' || text[pos] == '-')
        return 0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    bool hexadecimal = false;
    // The prefix is skipped just when a digit follows it, directly or after a point. Otherwise 0xg
    // is read as the decimal 0 and uses one character.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')
        && (isHexDigit(first[2]) || (first[2] == '.' && last - first > 3 && isHexDigit(first[3])))) {
        hexadecimal = true;
        first += 2;
    }
    double parsed = 0.0;
    auto result = std::from_chars(
        first, last, parsed, hexadecimal ? std::chars_format::hex : std::chars_format::general);
    if (result.ptr == first)
        return 0;
    if (result.ec == std::errc::result_out_of_range)
        parsed
            = outOfRangeValue(std::string_view(first, static_cast<size_t>(result.ptr - first)), hexadecimal);
    value = negative ? -parsed : parsed;
    // Counted from the start of text, so whitespace, sign and prefix are included: "  -12abc"
    // gives 5 and the value -12.
    return static_cast<size_t>(result.ptr - text.data());
}

double leadingNumberOf(std::string_view text)
{
    double value = 0.0;
    readLeadingNumber(text, value);
    return value;
}

bool readsAsNumber(std::string_view text, double& value)
{
    size_t used = readLeadingNumber(text, value);
    // An empty or blank text holds no number and is refused here.
    if (used == 0)
        return false;
    for (size_t i = used; i < text.size(); ++i) {
        char c = text[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

} // namespace scripting
