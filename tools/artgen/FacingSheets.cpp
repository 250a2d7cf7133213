#include "Canvas.h"
#include "Sheets.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

const Rgba kFaceFill { 52, 60, 74, 235 };
const Rgba kFacePressedFill { 96, 120, 160, 245 };
const Rgba kFaceRim { 210, 214, 222, 255 };
const Rgba kFaceGlyph { 240, 240, 236, 255 };

// A round turn button, 24 points across: three quarters of a circle ending in an arrow
// head, turning clockwise (as the hands of a clock seen on the screen) or the other way.
engine::Image turnButton(int scale, bool clockwise, bool pressed)
{
    const float s = static_cast<float>(scale);
    const float size = 24.0f;
    Canvas canvas(static_cast<int>(size) * scale, static_cast<int>(size) * scale);
    const Vec2 centre(size / 2 * s, size / 2 * s);
    canvas.fillCircle(centre, 11.5f * s, kFaceRim);
    canvas.fillCircle(centre, 10.2f * s, pressed ? kFacePressedFill : kFaceFill);
    // The arc, from the top round to the left (image coordinates, y down), mirrored for
    // the anticlockwise button.
    const float radius = 6.0f;
    const float mirror = clockwise ? 1.0f : -1.0f;
    const int pieces = 18;
    Vec2 previous;
    for (int i = 0; i <= pieces; ++i) {
        const float a = (-90.0f + 270.0f * static_cast<float>(i) / pieces) * 3.14159265f / 180.0f;
        const Vec2 point(centre.x + mirror * std::cos(a) * radius * s, centre.y + std::sin(a) * radius * s);
        if (i > 0)
            canvas.drawLine(previous, point, 2.0f * s, kFaceGlyph);
        previous = point;
    }
    // The head at the arc's end (the left of the circle for clockwise), pointing up.
    const float hx = centre.x - mirror * radius * s;
    canvas.fillPolygon({ { hx - 3.5f * s, centre.y + 1.0f * s }, { hx + 3.5f * s, centre.y + 1.0f * s },
                           { hx, centre.y - 4.5f * s } },
        kFaceGlyph);
    return canvas.toImage();
}

} // namespace

engine::Image facingArrow(int scale)
{
    // The unit stands at the picture's centre; the arrow starts outside the unit and points
    // up a hex and a half, white on transparent so that the view can tint it.
    const float s = static_cast<float>(scale);
    const float w = 36.0f, h = 176.0f;
    Canvas canvas(static_cast<int>(w) * scale, static_cast<int>(h) * scale);
    const float cx = w / 2;
    const float tail = h / 2 - 20.0f;
    const float neck = 26.0f;
    const float tip = 2.0f;
    const Rgba white { 255, 255, 255, 235 };
    canvas.fillPolygon({ { (cx - 6) * s, tail * s }, { (cx + 6) * s, tail * s }, { (cx + 6) * s, neck * s },
                           { (cx + 16) * s, neck * s }, { cx * s, tip * s }, { (cx - 16) * s, neck * s },
                           { (cx - 6) * s, neck * s } },
        white);
    return canvas.toImage();
}

void addFacingButtonPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles)
{
    // Left turns the unit anticlockwise, right clockwise.
    for (bool pressed : { false, true }) {
        const std::string suffix = pressed ? "-pressed.png" : ".png";
        tiles.emplace_back("core-ingame-4444/button-facing-left" + suffix, turnButton(scale, false, pressed));
        tiles.emplace_back("core-ingame-4444/button-facing-right" + suffix, turnButton(scale, true, pressed));
    }
}

} // namespace artgen
