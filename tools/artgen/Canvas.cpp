/*
 * Rasterises shapes into a straight-alpha RGBA byte buffer that starts fully transparent. A fill
 * counts how many of a pixel's 16 sample points lie inside the shape and passes that count to
 * blend, which does the actual change to the bytes. A line becomes a four-cornered polygon, so it
 * takes the same path as any other fill. Later shapes go over earlier ones, so callers must draw
 * from back to front.
 */
#include "Canvas.h"

#include <cmath>

namespace artgen
{

Canvas::Canvas(int width, int height)
    : width_(width)
    , height_(height)
    , pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0)
{
}

// Even-odd test: each edge crossed to the right of the point flips the answer, so winding
// direction does not matter. An empty list gives false.
bool insidePolygon(const std::vector<engine::Vec2>& points, float x, float y)
{
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const engine::Vec2& a = points[i];
        const engine::Vec2& b = points[j];
        // A level edge fails the first half, so the division never meets a zero height.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void Canvas::fillPolygon(const std::vector<engine::Vec2>& points, Rgba color)
{
    fillPolygon(points, [color](int, int) { return color; });
}

void Canvas::fillCircle(const engine::Vec2& centre, float radius, Rgba color)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius)) - 1);
    const int x1 = std::min(width_, static_cast<int>(std::ceil(centre.x + radius)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius)) - 1);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(centre.y + radius)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int c = coverage(x, y, [&](float px, float py) {
                const float dx = px - centre.x, dy = py - centre.y;
                return dx * dx + dy * dy <= radius * radius;
            });
            if (c > 0)
                blend(x, y, color, c);
        }
}

void Canvas::drawLine(const engine::Vec2& from, const engine::Vec2& to, float width, Rgba color)
{
    const engine::Vec2 d = to - from;
    const float length = d.length();
    // A zero length would divide by zero below.
    if (length <= 0)
        return;
    const engine::Vec2 n(-d.y / length * width * 0.5f, d.x / length * width * 0.5f);
    fillPolygon({ from + n, to + n, to - n, from - n }, color);
}

void Canvas::blend(int x, int y, Rgba color, int coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Integer "over" in straight alpha, so every machine gives the same bytes.
    const int sa = color.a * coverage / 16;
    const int da = p[3];
    const int outA = sa + da * (255 - sa) / 255;
    if (outA == 0)
        return;
    // Worked: opaque 200 at 8 of 16 samples over opaque black gives sa 127, outA 255 and channel
    // 200 * 127 / 255 = 99.
    const auto mix = [&](int s, int d) { return (s * sa + d * da * (255 - sa) / 255) / outA; };
    p[0] = static_cast<uint8_t>(mix(color.r, p[0]));
    p[1] = static_cast<uint8_t>(mix(color.g, p[1]));
    p[2] = static_cast<uint8_t>(mix(color.b, p[2]));
    p[3] = static_cast<uint8_t>(outA);
}

int Canvas::noise(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u
        + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

} // namespace artgen
