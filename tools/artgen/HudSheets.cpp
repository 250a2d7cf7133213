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

// The time-of-day icon, 28 x 28: a sky disc with the sun (or moon) at its height.
engine::Image hudDayNight(int scale, Rgba sky, Rgba body, float bodyHeight)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(28 * scale, 28 * scale);
    canvas.fillCircle(Vec2(14 * s, 14 * s), 13.5f * s, Rgba { 20, 20, 24, 255 });
    canvas.fillCircle(Vec2(14 * s, 14 * s), 12 * s, sky);
    canvas.fillCircle(Vec2(14 * s, bodyHeight * s), 5 * s, body);
    return canvas.toImage();
}

// An objective's state, 16 x 16: a coloured disc with a mark.
engine::Image hudObjective(int scale, Rgba colour, int mark)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(16 * scale, 16 * scale);
    canvas.fillCircle(Vec2(8 * s, 8 * s), 7.5f * s, Rgba { 20, 20, 20, 255 });
    canvas.fillCircle(Vec2(8 * s, 8 * s), 6.2f * s, colour);
    const Rgba ink { 250, 250, 240, 255 };
    if (mark == 1) {
        canvas.drawLine(Vec2(4.5f * s, 8 * s), Vec2(7 * s, 11 * s), 1.6f * s, ink);
        canvas.drawLine(Vec2(7 * s, 11 * s), Vec2(11.5f * s, 5 * s), 1.6f * s, ink);
    } else if (mark == 2) {
        canvas.drawLine(Vec2(5 * s, 5 * s), Vec2(11 * s, 11 * s), 1.6f * s, ink);
        canvas.drawLine(Vec2(11 * s, 5 * s), Vec2(5 * s, 11 * s), 1.6f * s, ink);
    } else if (mark == 3) {
        canvas.fillCircle(Vec2(8 * s, 4.8f * s), 1.2f * s, ink);
        canvas.drawLine(Vec2(8 * s, 7 * s), Vec2(8 * s, 12 * s), 1.8f * s, ink);
    }
    return canvas.toImage();
}

// A six-sided die showing `value`, 16 x 16: white with black pips (the log tints it).
engine::Image hudDie(int scale, int value)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(16 * scale, 16 * scale);
    canvas.fillPolygon({ { 0, 0 }, { 16 * s, 0 }, { 16 * s, 16 * s }, { 0, 16 * s } }, Rgba { 40, 40, 40, 255 });
    canvas.fillPolygon({ { s, s }, { 15 * s, s }, { 15 * s, 15 * s }, { s, 15 * s } }, Rgba { 250, 250, 250, 255 });
    const float lo = 4.5f, mid = 8.0f, hi = 11.5f;
    std::vector<Vec2> pips;
    if (value % 2 == 1)
        pips.push_back({ mid, mid });
    if (value >= 2)
        pips.insert(pips.end(), { { lo, lo }, { hi, hi } });
    if (value >= 4)
        pips.insert(pips.end(), { { hi, lo }, { lo, hi } });
    if (value == 6)
        pips.insert(pips.end(), { { lo, mid }, { hi, mid } });
    for (const Vec2& pip : pips)
        canvas.fillCircle(pip * s, 1.5f * s, Rgba { 20, 20, 20, 255 });
    return canvas.toImage();
}

// A curved meter's texture, 128 x 128: a band round the corner the meter turns about (the
// top right for the friendly meter, the top left for the enemy's), at 120 to 160 points.
engine::Image hudMeterArc(int scale, bool friendly, Rgba colour)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(128 * scale, 128 * scale);
    const Vec2 centre(friendly ? 128 * s : 0.0f, 80 * s);
    constexpr int kSegments = 96;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = static_cast<float>(i) * 6.2831853f / kSegments;
        const float a1 = static_cast<float>(i + 1) * 6.2831853f / kSegments;
        const Vec2 d0(std::cos(a0), std::sin(a0));
        const Vec2 d1(std::cos(a1), std::sin(a1));
        canvas.fillPolygon({ centre + d0 * (60 * s), centre + d0 * (80 * s), centre + d1 * (80 * s),
                               centre + d1 * (60 * s) },
            colour);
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
    add("icon-dawn.png", hudDayNight(scale, Rgba { 220, 140, 110, 255 }, Rgba { 255, 210, 90, 255 }, 19));
    add("icon-day.png", hudDayNight(scale, Rgba { 110, 170, 230, 255 }, Rgba { 255, 230, 90, 255 }, 9));
    add("icon-dusk.png", hudDayNight(scale, Rgba { 150, 90, 130, 255 }, Rgba { 250, 150, 70, 255 }, 19));
    add("icon-night.png", hudDayNight(scale, Rgba { 24, 30, 70, 255 }, Rgba { 230, 230, 210, 255 }, 10));
    add("objective-blank.png", hudObjective(scale, Rgba { 120, 120, 120, 255 }, 0));
    add("objective-attained.png", hudObjective(scale, Rgba { 50, 150, 60, 255 }, 1));
    add("objective-failed.png", hudObjective(scale, Rgba { 180, 50, 40, 255 }, 2));
    add("objective-info.png", hudObjective(scale, Rgba { 60, 100, 180, 255 }, 3));
    // The event log's dice, named as the help pages name them.
    for (int value = 1; value <= 6; ++value)
        hud.add(fmt::format("help/d6r{}.png", value), hudDie(scale, value));
    if (!writeHudSheet(hud, resolutionFolder + "core-ingame/", "core-ingame"))
        return false;
    // The selection ring's sheet and the straight losses meter's, both at the art's root.
    SheetWriter rings(false);
    rings.add("core-ingame-la8/ring.png", hudRing(scale));
    SheetWriter meters(false);
    meters.add("core-ingame-la8-ui/meter-frame.png",
        hudPlate(120, 12, scale, Rgba { 24, 24, 26, 220 }, Rgba { 180, 180, 180, 255 }, 1.0f));
    meters.add("core-ingame-la8-ui/meter-fill.png",
        hudPlate(116, 8, scale, Rgba { 200, 60, 40, 255 }, Rgba { 200, 60, 40, 255 }, 0.0f));
    meters.add("core-ingame-la8-ui/losses-meter-bg.png",
        hudPlate(120, 12, scale, Rgba { 235, 235, 235, 255 }, Rgba { 60, 60, 60, 255 }, 1.0f));
    meters.add("core-ingame-la8-ui/losses-meter-fg.png",
        hudPlate(120, 12, scale, Rgba { 30, 30, 30, 230 }, Rgba { 30, 30, 30, 230 }, 0.0f));
    // The curved meters' textures are plain images beside the sheets.
    const struct {
        const char* name;
        bool friendly;
        Rgba colour;
    } arcs[] = { { "losses-meter-friendly.png", true, { 70, 110, 230, 255 } },
        { "losses-meter-friendly-highlight.png", true, { 255, 255, 255, 255 } },
        { "losses-meter-enemy.png", false, { 210, 60, 50, 255 } },
        { "losses-meter-enemy-highlight.png", false, { 255, 255, 255, 255 } } };
    for (const auto& arc : arcs)
        if (!hudMeterArc(scale, arc.friendly, arc.colour).saveToPNG(resolutionFolder + arc.name))
            return false;
    return writeHudSheet(rings, resolutionFolder, "core-ingame-la8")
        && writeHudSheet(meters, resolutionFolder, "core-ingame-la8-ui-ax");
}

} // namespace artgen
