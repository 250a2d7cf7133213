// The symbol view's art and the stats overlay's icons: alliance backgrounds and facing
// indicators, the sample units' symbols at full, half and quarter resolution, and the
// small icons drawn over units (health bars, qualities, buffs, ammunition, weapons,
// mount, observer, cohesion, sizes and the planned attack marker).
#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"
#include "engine/FileUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

constexpr Rgba kInk { 20, 20, 24, 255 };

// A filled rectangle from (x0, y0) to (x1, y1), in pixels at the picture's own size.
void rect(Canvas& canvas, float x0, float y0, float x1, float y1, Rgba colour)
{
    canvas.fillPolygon({ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } }, colour);
}

// The frame of a symbol box: the background shows through its inside.
void boxOutline(Canvas& canvas, float size, float line)
{
    rect(canvas, 0, 0, size, line, kInk);
    rect(canvas, 0, size - line, size, size, kInk);
    rect(canvas, 0, 0, line, size, kInk);
    rect(canvas, size - line, 0, size, size, kInk);
}

// One unit symbol, `size` pixels square: a box with the unit kind's mark.
engine::Image symbol(const std::string& kind, int size)
{
    const float s = static_cast<float>(size);
    const float line = std::max(1.0f, s / 16.0f);
    Canvas canvas(size, size);
    boxOutline(canvas, s, line);
    if (kind == "infantry") {
        canvas.drawLine(Vec2(0, 0), Vec2(s, s), line, kInk);
        canvas.drawLine(Vec2(s, 0), Vec2(0, s), line, kInk);
    } else if (kind == "armour") {
        std::vector<Vec2> ring;
        for (int i = 0; i < 24; ++i) {
            const float a = static_cast<float>(i) / 24.0f * 6.2831853f;
            ring.emplace_back(s * 0.5f + std::cos(a) * s * 0.32f, s * 0.5f + std::sin(a) * s * 0.2f);
        }
        canvas.fillPolygon(ring, kInk);
    } else if (kind == "artillery") {
        canvas.fillCircle(Vec2(s * 0.5f, s * 0.5f), s * 0.16f, kInk);
    } else if (kind == "transport") {
        canvas.drawLine(Vec2(s * 0.5f, line), Vec2(s * 0.5f, s - line), line, kInk);
        canvas.fillCircle(Vec2(s * 0.3f, s * 0.78f), s * 0.08f, kInk);
        canvas.fillCircle(Vec2(s * 0.7f, s * 0.78f), s * 0.08f, kInk);
    } else {
        canvas.drawLine(Vec2(0, s), Vec2(s, 0), line, kInk);
    }
    return canvas.toImage();
}

// The alliance's backing card, a little wider than the symbol.
engine::Image background(int scale, Rgba colour)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(40 * scale, 36 * scale);
    rect(canvas, 0, 0, 40 * s, 36 * s, Rgba { 30, 30, 30, 255 });
    rect(canvas, s, s, 39 * s, 35 * s, colour);
    return canvas.toImage();
}

// The dark card behind a hit chance in per cent, 44 x 20 points at the sheet's size.
engine::Image percentageBackground(int scale, int divisor)
{
    const float s = static_cast<float>(scale) / static_cast<float>(divisor);
    Canvas canvas(std::max(1, 44 * scale / divisor), std::max(1, 20 * scale / divisor));
    rect(canvas, 0, 0, 44 * s, 20 * s, Rgba { 230, 220, 180, 255 });
    rect(canvas, s, s, 43 * s, 19 * s, Rgba { 30, 30, 34, 220 });
    return canvas.toImage();
}

// A wedge above the card, pointing up: the symbol turns it to the unit's facing.
engine::Image facingIndicator(int scale, Rgba colour)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(56 * scale, 56 * scale);
    canvas.fillPolygon({ { 28 * s, 0 }, { 36 * s, 9 * s }, { 20 * s, 9 * s } }, Rgba { 30, 30, 30, 255 });
    canvas.fillPolygon({ { 28 * s, 2 * s }, { 34 * s, 8 * s }, { 22 * s, 8 * s } }, colour);
    return canvas.toImage();
}

// A small round badge with a mark; marks are simple shapes over the badge colour.
engine::Image badge(int scale, Rgba fill, int mark)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(12 * scale, 12 * scale);
    canvas.fillCircle(Vec2(6 * s, 6 * s), 6 * s, kInk);
    canvas.fillCircle(Vec2(6 * s, 6 * s), 5 * s, fill);
    const Rgba white { 250, 250, 250, 255 };
    switch (mark % 4) {
    case 0:
        rect(canvas, 3 * s, 5 * s, 9 * s, 7 * s, white);
        break;
    case 1:
        canvas.fillCircle(Vec2(6 * s, 6 * s), 2 * s, white);
        break;
    case 2:
        canvas.fillPolygon({ { 6 * s, 2.5f * s }, { 9.5f * s, 9 * s }, { 2.5f * s, 9 * s } }, white);
        break;
    default:
        canvas.drawLine(Vec2(3 * s, 3 * s), Vec2(9 * s, 9 * s), 1.5f * s, white);
        canvas.drawLine(Vec2(9 * s, 3 * s), Vec2(3 * s, 9 * s), 1.5f * s, white);
        break;
    }
    return canvas.toImage();
}

// A health bar, opaque over its whole width so that a cut of it starts at its left edge.
engine::Image bar(int scale, Rgba fill)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(50 * scale, 6 * scale);
    rect(canvas, 0, 0, 50 * s, 6 * s, fill);
    return canvas.toImage();
}

// Pips for the troop qualities: levy none, then one more per step.
engine::Image quality(int scale, int pips)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(14 * scale, 10 * scale);
    rect(canvas, 0, 0, 14 * s, 10 * s, kInk);
    rect(canvas, s, s, 13 * s, 9 * s, Rgba { 210, 190, 120, 255 });
    for (int i = 0; i < pips; ++i)
        rect(canvas, (2 + 3 * i) * s, 3 * s, (4 + 3 * i) * s, 7 * s, kInk);
    return canvas.toImage();
}

// A size marker: one to four bars above the symbol, as the unit's size grows.
engine::Image sizeMarker(int scale, int bars)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(20 * scale, 6 * scale);
    const float start = 10 * s - static_cast<float>(bars) * 2.5f * s;
    for (int i = 0; i < bars; ++i)
        rect(canvas, start + static_cast<float>(i) * 5 * s, 0, start + (static_cast<float>(i) * 5 + 3) * s,
            6 * s, kInk);
    return canvas.toImage();
}

// The planned-attack marker: a red ring with a cross.
engine::Image plannedAttack(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(24 * scale, 24 * scale);
    const Rgba red { 210, 40, 30, 255 };
    canvas.fillCircle(Vec2(12 * s, 12 * s), 11 * s, red);
    canvas.fillCircle(Vec2(12 * s, 12 * s), 8 * s, Rgba { 250, 240, 230, 255 });
    canvas.drawLine(Vec2(12 * s, 3 * s), Vec2(12 * s, 21 * s), 2 * s, red);
    canvas.drawLine(Vec2(3 * s, 12 * s), Vec2(21 * s, 12 * s), 2 * s, red);
    return canvas.toImage();
}

} // namespace

const std::vector<std::string>& symbolKinds()
{
    static const std::vector<std::string> kinds
        = { "infantry", "armour", "artillery", "transport", "aircraft" };
    return kinds;
}

bool writeSymbolSheets(const std::string& resolutionFolder, int scale)
{
    const struct {
        const char* suffix;
        int divisor;
    } resolutions[3] = { { "", 1 }, { "-0-5", 2 }, { "-0-25", 4 } };
    for (const auto& r : resolutions) {
        const std::string sheet = std::string("symbol-units") + r.suffix;
        const std::string folder = resolutionFolder + sheet + "/";
        if (!engine::FileUtils::createDirectory(folder))
            return false;
        SheetWriter writer(true);
        for (const std::string& kind : symbolKinds())
            writer.add(sheet + "/" + kind + ".png", symbol(kind, 32 * scale / r.divisor));
        writer.add(sheet + "/combat-probability-background.png", percentageBackground(scale, r.divisor));
        if (r.divisor == 1) {
            const std::array<std::pair<const char*, Rgba>, 2> alliances
                = { { { "allies", Rgba { 120, 160, 230, 255 } }, { "axis", Rgba { 230, 120, 110, 255 } } } };
            for (const auto& [name, colour] : alliances) {
                writer.add(sheet + "/background-" + name + ".png", background(scale, colour));
                writer.add(sheet + "/facing-indicator-" + name + ".png", facingIndicator(scale, colour));
            }
        }
        if (!writer.write(folder, sheet))
            return false;
    }
    return true;
}

void addStatsIcons(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles)
{
    const std::string p = "core-ingame-4444/";
    tiles.emplace_back(p + "health-bar-empty.png", bar(scale, Rgba { 60, 60, 60, 255 }));
    tiles.emplace_back(p + "health-bar.png", bar(scale, Rgba { 60, 190, 70, 255 }));
    const char* qualities[5] = { "levy", "raw", "average", "veteran", "elite" };
    for (int i = 0; i < 5; ++i)
        tiles.emplace_back(p + "icon-quality-" + qualities[i] + ".png", quality(scale, i));
    tiles.emplace_back(p + "icon-can-mount.png", badge(scale, Rgba { 90, 130, 60, 255 }, 2));
    tiles.emplace_back(p + "icon-observer.png", badge(scale, Rgba { 60, 90, 160, 255 }, 1));
    tiles.emplace_back(p + "cohesion-disrupted.png", badge(scale, Rgba { 200, 120, 30, 255 }, 3));
    tiles.emplace_back(p + "out-of-ammo.png", badge(scale, Rgba { 190, 30, 30, 255 }, 0));
    tiles.emplace_back(p + "low-ammo.png", badge(scale, Rgba { 220, 190, 40, 255 }, 0));
    for (const char* weapon : { "rifle", "howitzer", "tank-gun", "mortar" })
        tiles.emplace_back(p + "icon-unit-" + weapon + ".png", badge(scale, Rgba { 100, 100, 100, 255 }, 2));
    const char* buffs[7] = { "immobilised", "weapon-destroyed", "crew-stunned", "cautious", "suppressed",
        "alert", "encamped" };
    for (int i = 0; i < 7; ++i)
        tiles.emplace_back(p + "buff-" + buffs[i] + ".png",
            badge(scale,
                Rgba { static_cast<uint8_t>(60 + 25 * i), 80, static_cast<uint8_t>(200 - 20 * i), 255 }, i));
    tiles.emplace_back(p + "buff-all-weapons-destroyed.png", badge(scale, Rgba { 120, 20, 20, 255 }, 3));
    tiles.emplace_back(p + "buff-some-weapons-destroyed.png", badge(scale, Rgba { 200, 110, 40, 255 }, 3));
    const std::array<std::pair<const char*, int>, 5> sizes
        = { { { "Section", 1 }, { "Squad", 1 }, { "Platoon", 2 }, { "Battery", 3 }, { "Flight", 4 } } };
    for (const auto& [name, bars] : sizes)
        tiles.emplace_back(p + "size-" + name + ".png", sizeMarker(scale, bars));
    tiles.emplace_back(p + "planned-ranged-attack.png", plannedAttack(scale));
}

} // namespace artgen
