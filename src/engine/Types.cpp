#include "engine/Types.h"

#include <algorithm>

namespace engine
{

Rect Rect::transformed(const Mat4& transform) const
{
    const Vec2 corners[4] = { transform.transformPoint(Vec2(getMinX(), getMinY())),
        transform.transformPoint(Vec2(getMaxX(), getMinY())),
        transform.transformPoint(Vec2(getMinX(), getMaxY())),
        transform.transformPoint(Vec2(getMaxX(), getMaxY())) };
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
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}
} // namespace

Color4B::Color4B(const Color4F& c)
    : r(toByte(c.r))
    , g(toByte(c.g))
    , b(toByte(c.b))
    , a(toByte(c.a))
{
}

} // namespace engine
