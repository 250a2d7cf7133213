/*
 * Checks numbers against the range of their target before converting them, and carries text
 * between the JSON writer and interned names. A refused conversion returns false and leaves its
 * output untouched; the message helpers then build the text that names the key.
 */
#include "components/ComponentValues.h"

#include "components/TextBuffer.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <rapidjson/writer.h>

namespace components
{

namespace
{
bool fitsInt32(double value)
{
    // Both ends are exact in a double; NaN fails both comparisons.
    return value >= -2147483648.0 && value <= 2147483647.0;
}
} // namespace

bool roundToInt32(double value, int32_t& out)
{
    // Rounding comes before the range check, so 2147483647.4 is accepted as 2147483647, while
    // 2147483647.5 rounds to 2147483648 and is refused.
    double rounded = std::nearbyint(value);
    if (!fitsInt32(rounded))
        return false;
    out = static_cast<int32_t>(rounded);
    return true;
}

bool truncateToInt32(double value, int32_t& out)
{
    // The fraction is dropped first, so -2147483648.9 still fits as -2147483648.
    double truncated = std::trunc(value);
    if (!fitsInt32(truncated))
        return false;
    out = static_cast<int32_t>(truncated);
    return true;
}

bool toInt32(unsigned value, int32_t& out)
{
    if (value > static_cast<unsigned>(std::numeric_limits<int32_t>::max()))
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// NaN and both infinities are refused as well, because the comparison is false for them.
bool toFloat32(double value, float& out)
{
    // Checked before the conversion, which is undefined for a value out of range.
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
        return false;
    out = static_cast<float>(value);
    return true;
}

std::string outOfRangeMessage(std::string_view key, double value)
{
    return fmt::format("Value out of range for '{}': {}", key, value);
}

std::string surplusElementMessage(std::string_view key, size_t capacity)
{
    return fmt::format("More than {} numbers in '{}'", capacity, key);
}

void writeString(state::JsonWriter& writer, std::string_view text)
{
    // The length is passed explicitly, so the view needs no terminating null and embedded nulls
    // are kept.
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeKeyAndString(state::JsonWriter& writer, const char* key, std::string_view text)
{
    writer.Key(key);
    writeString(writer, text);
}

void writeName(state::JsonWriter& writer, t2d::utils::InternedString name)
{
    // Dereferences the name's cell without a check, so callers test for an unset name first.
    writeString(writer, *name.cell()->text);
}

t2d::utils::InternedString internToken(const char* text, size_t length)
{
    return t2d::utils::internString(std::string(text, length));
}

} // namespace components
