// A small RGBA canvas for drawing the generated art: filled polygons and circles with
// 4 x 4 supersampled edges, and deterministic noise. Same bytes on every run.
#pragma once

#include "engine/Image.h"
#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen
{

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Canvas
{
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Fills the polygon (image coordinates, y down); `shade` may vary the colour per pixel.
    void fillPolygon(const std::vector<engine::Vec2>& points, Rgba color);
    template <typename Shade> void fillPolygon(const std::vector<engine::Vec2>& points, Shade shade);
    void fillCircle(const engine::Vec2& centre, float radius, Rgba color);
    // The box from (x0, y0) to (x1, y1) in points, drawn at `scale` pixels a point.
    void fillBox(float scale, float x0, float y0, float x1, float y1, Rgba color)
    {
        fillPolygon({ { x0 * scale, y0 * scale }, { x1 * scale, y0 * scale }, { x1 * scale, y1 * scale },
                        { x0 * scale, y1 * scale } },
            color);
    }
    // A line of the given width, as a filled quadrilateral.
    void drawLine(const engine::Vec2& from, const engine::Vec2& to, float width, Rgba color);

    // Blends `color` over the pixel with the given coverage (0..16 samples).
    void blend(int x, int y, Rgba color, int coverage);
    engine::Image toImage() const { return engine::Image(width_, height_, pixels_); }

    // A hash of the coordinates and a seed, in 0..255: noise that never changes.
    static int noise(int x, int y, int seed);

private:
    // Samples covered (0..16) of the pixel by an inside test on sample points.
    template <typename Inside> int coverage(int x, int y, Inside inside) const;

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

bool insidePolygon(const std::vector<engine::Vec2>& points, float x, float y);

template <typename Inside> int Canvas::coverage(int x, int y, Inside inside) const
{
    int count = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                    static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f))
                ++count;
    return count;
}

template <typename Shade> void Canvas::fillPolygon(const std::vector<engine::Vec2>& points, Shade shade)
{
    if (points.empty())
        return;
    // Only pixels within the polygon's bounds can hold a covered sample.
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const engine::Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    const int x1 = std::min(width_, static_cast<int>(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(maxY)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int c = coverage(x, y, [&](float px, float py) { return insidePolygon(points, px, py); });
            if (c > 0)
                blend(x, y, shade(x, y), c);
        }
}

} // namespace artgen
