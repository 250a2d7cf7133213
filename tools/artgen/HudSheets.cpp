#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"
#include "engine/FileUtils.h"

#include <cmath>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

struct HudSide {
    const char* code;
    Rgba colour;
};
constexpr HudSide kHudSides[] = { { "blue", { 60, 90, 200, 255 } }, { "red", { 190, 50, 40, 255 } } };

// A filled rectangle with a rim, w x h points, in image coordinates.
engine::Image hudPlate(int w, int h, int scale, Rgba fill, Rgba rim, float rimWidth)
{
    const float s = static_cast<float>(scale);
    const float fw = static_cast<float>(w) * s, fh = static_cast<float>(h) * s;
    Canvas canvas(w * scale, h * scale);
    canvas.fillPolygon({ { 0, 0 }, { fw, 0 }, { fw, fh }, { 0, fh } }, rim);
    const float r = rimWidth * s;
    canvas.fillPolygon({ { r, r }, { fw - r, r }, { fw - r, fh - r }, { r, fh - r } }, fill);
    return canvas.toImage();
}

// An action-point icon, 20 x 20: a coin of the metal's colour with a darker rim and a star.
engine::Image hudActionPoint(int scale, Rgba metal, Rgba rim)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(20 * scale, 20 * scale);
    const Vec2 centre(10 * s, 10 * s);
    canvas.fillCircle(centre, 9.5f * s, rim);
    canvas.fillCircle(centre, 7.5f * s, metal);
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = (static_cast<float>(i) * 36.0f - 90.0f) * 3.14159265f / 180.0f;
        const float radius = (i % 2 ? 2.2f : 5.5f) * s;
        star.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    canvas.fillPolygon(star, rim);
    return canvas.toImage();
}

// A victory-point track, 120 x 20: `target` boxes, the first `scored` filled with the side's colour.
engine::Image hudTrack(int scale, int target, int scored, Rgba colour)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(120 * scale, 20 * scale);
    canvas.fillPolygon(
        { { 0, 0 }, { 120 * s, 0 }, { 120 * s, 20 * s }, { 0, 20 * s } }, Rgba { 28, 28, 32, 230 });
    const float step = 116.0f / static_cast<float>(target);
    for (int k = 0; k < target; ++k) {
        const float x0 = (2.0f + step * static_cast<float>(k) + 1.5f) * s;
        const float x1 = (2.0f + step * static_cast<float>(k + 1) - 1.5f) * s;
        const Rgba fill = k < scored ? colour : Rgba { 80, 80, 84, 255 };
        canvas.fillPolygon({ { x0, 4 * s }, { x1, 4 * s }, { x1, 16 * s }, { x0, 16 * s } }, fill);
    }
    return canvas.toImage();
}

// A side's flag, 36 x 24: the side's colour with a light band.
engine::Image hudFlag(int scale, Rgba colour)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(36 * scale, 24 * scale);
    canvas.fillPolygon(
        { { 0, 0 }, { 36 * s, 0 }, { 36 * s, 24 * s }, { 0, 24 * s } }, Rgba { 20, 20, 20, 255 });
    canvas.fillPolygon({ { s, s }, { 35 * s, s }, { 35 * s, 23 * s }, { s, 23 * s } }, colour);
    canvas.fillPolygon({ { s, 10 * s }, { 35 * s, 10 * s }, { 35 * s, 14 * s }, { s, 14 * s } },
        Rgba { 240, 236, 220, 255 });
    return canvas.toImage();
}

// A ring round a hex, 64 x 56, light on alpha (the selection ring's picture).
engine::Image hudRing(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(64 * scale, 56 * scale);
    const Vec2 centre(32 * s, 28 * s);
    for (int i = 0; i < 6; ++i) {
        const float a0 = (static_cast<float>(i) * 60.0f - 90.0f) * 3.14159265f / 180.0f;
        const float a1 = (static_cast<float>(i + 1) * 60.0f - 90.0f) * 3.14159265f / 180.0f;
        canvas.drawLine(centre + Vec2(std::cos(a0) * 30 * s, std::sin(a0) * 26 * s),
            centre + Vec2(std::cos(a1) * 30 * s, std::sin(a1) * 26 * s), 2.5f * s,
            Rgba { 255, 255, 255, 220 });
    }
    return canvas.toImage();
}

// The ring under a unit that covers its neighbours: three hexes wide, 192 x 168.
engine::Image hudRingLarge(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(192 * scale, 168 * scale);
    const Vec2 centre(96 * s, 84 * s);
    for (int i = 0; i < 6; ++i) {
        const float a0 = (static_cast<float>(i) * 60.0f - 90.0f) * 3.14159265f / 180.0f;
        const float a1 = (static_cast<float>(i + 1) * 60.0f - 90.0f) * 3.14159265f / 180.0f;
        canvas.drawLine(centre + Vec2(std::cos(a0) * 92 * s, std::sin(a0) * 80 * s),
            centre + Vec2(std::cos(a1) * 92 * s, std::sin(a1) * 80 * s), 3.0f * s,
            Rgba { 255, 255, 255, 220 });
    }
    return canvas.toImage();
}

bool writeHudSheet(SheetWriter& writer, const std::string& folder, const std::string& base)
{
    return engine::FileUtils::createDirectory(folder) && writer.write(folder, base);
}

} // namespace

bool writeHudSheets(const std::string& resolutionFolder, int scale)
{
    const Rgba rim { 200, 170, 110, 255 };
    SheetWriter hud(false);
    const auto add = [&hud](const std::string& name, engine::Image picture) {
        hud.add("core-ingame/" + name, std::move(picture));
    };
    add("panel.png", hudPlate(24, 24, scale, Rgba { 36, 34, 30, 210 }, rim, 1.5f));
    add("panel-dark.png", hudPlate(24, 24, scale, Rgba { 16, 16, 18, 170 }, Rgba { 16, 16, 18, 170 }, 0.0f));
    add("button.png", hudPlate(48, 32, scale, Rgba { 70, 86, 60, 255 }, rim, 2.0f));
    add("button-pressed.png", hudPlate(48, 32, scale, Rgba { 110, 130, 84, 255 }, rim, 2.0f));
    add("button-end-turn.png", hudPlate(48, 32, scale, Rgba { 150, 60, 40, 255 }, rim, 2.0f));
    add("button-highlight.png",
        hudPlate(52, 36, scale, Rgba { 250, 220, 90, 120 }, Rgba { 255, 236, 140, 230 }, 3.0f));
    add("ap.png", hudActionPoint(scale, Rgba { 230, 180, 40, 255 }, Rgba { 120, 80, 10, 255 }));
    add("ap-silver.png", hudActionPoint(scale, Rgba { 200, 204, 212, 255 }, Rgba { 90, 94, 104, 255 }));
    for (const HudSide& side : kHudSides) {
        for (int points = 0; points <= 5; ++points)
            add(fmt::format("vp-5-{}-{}.png", side.code, points), hudTrack(scale, 5, points, side.colour));
        add(fmt::format("flag-{}.png", side.code), hudFlag(scale, side.colour));
    }
    if (!writeHudSheet(hud, resolutionFolder + "core-ingame/", "core-ingame"))
        return false;
    // The selection ring's sheet and the straight losses meter's, both at the art's root.
    SheetWriter rings(false);
    rings.add("core-ingame-la8/unit-selection-ring.png", hudRing(scale));
    rings.add("core-ingame-la8/unit-selection-ring-large.png", hudRingLarge(scale));
    SheetWriter meters(false);
    meters.add("core-ingame-la8-ui/meter-frame.png",
        hudPlate(120, 12, scale, Rgba { 24, 24, 26, 220 }, Rgba { 180, 180, 180, 255 }, 1.0f));
    meters.add("core-ingame-la8-ui/meter-fill.png",
        hudPlate(116, 8, scale, Rgba { 200, 60, 40, 255 }, Rgba { 200, 60, 40, 255 }, 0.0f));
    return writeHudSheet(rings, resolutionFolder, "core-ingame-la8")
        && writeHudSheet(meters, resolutionFolder, "core-ingame-la8-ui-ax");
}

} // namespace artgen
