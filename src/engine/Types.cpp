/*
 * Maps rectangles through transforms, converts float colours to bytes and reads points, sizes and
 * rectangles from brace texts. The three text readers share parseNumbers, which scans the text
 * once into a local array and passes each number through toFiniteFloat; the output is assigned
 * after the whole text has passed, so a failure leaves it alone.
 */
#include "engine/Types.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine
{

Rect transformRect(const Rect& rect, const Mat4& transform)
{
    const Vec2 corners[4] = { transform.transformPoint(Vec2(rect.getMinX(), rect.getMinY())),
        transform.transformPoint(Vec2(rect.getMaxX(), rect.getMinY())),
        transform.transformPoint(Vec2(rect.getMinX(), rect.getMaxY())),
        transform.transformPoint(Vec2(rect.getMaxX(), rect.getMaxY())) };
    // Starting from a real corner keeps the bounds right wherever the rectangle lies; starting
    // from 0 would stretch them to the origin.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

namespace
{
uint8_t toByte(float v)
{
    // NaN passes std::clamp unchanged and cannot be converted: it counts as 0.
    if (!(v > 0.0f))
        return 0;
    // Truncated, not rounded: 0.5 gives 127.5 and is stored as 127.
    return static_cast<uint8_t>(std::min(v, 1.0f) * 255.0f);
}
} // namespace

Color4B::Color4B(const Color4F& c)
    : r(toByte(c.r))
    , g(toByte(c.g))
    , b(toByte(c.b))
    , a(toByte(c.a))
{
}

namespace
{

// Reads `count` numbers from a text of braces and commas, checking that the braces nest
// as the shape asks: depth 1 for "{a,b}", depth 2 for "{{a,b},{c,d}}".
bool parseNumbers(const std::string& text, float* out, int count, int depth)
{
    int level = 0, maxLevel = 0, read = 0, groups = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{') {
            maxLevel = std::max(maxLevel, ++level);
            ++i;
        } else if (c == '}') {
            if (--level < 0)
                return false;
            ++groups;
            ++i;
        } else if (c == ',' || c == ' ' || c == '\t') {
            ++i;
        } else {
            // A number beyond the count, or one outside the innermost braces, ends the read; this
            // also keeps out[read] inside the caller's array.
            if (read == count || level != depth)
                return false;
            // Property lists write numbers with a point whatever the user's locale is.
            const char* start = text.c_str() + i;
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(start, &end);
            if (end == start || errno == ERANGE || !toFiniteFloat(value, out[read]))
                return false;
            ++read;
            i += static_cast<size_t>(end - start);
        }
    }
    // Each closing brace counts as a group: "{a,b}" has 1, "{{a,b},{c,d}}" has two inner and one
    // outer, so 3.
    return level == 0 && maxLevel == depth && read == count && groups == (depth == 1 ? 1 : 3);
}

} // namespace

bool toFiniteFloat(double value, float& out)
{
    // Written as a negated <= so that NaN, which fails the comparison, is refused along with the
    // infinities.
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool parsePointText(const std::string& text, Vec2& out)
{
    float v[2];
    if (!parseNumbers(text, v, 2, 1))
        return false;
    out = Vec2(v[0], v[1]);
    return true;
}

bool parseSizeText(const std::string& text, Size& out)
{
    float v[2];
    if (!parseNumbers(text, v, 2, 1))
        return false;
    out = Size(v[0], v[1]);
    return true;
}

bool parseRectText(const std::string& text, Rect& out)
{
    float v[4];
    if (!parseNumbers(text, v, 4, 2))
        return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace engine
