#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"
#include "engine/FileUtils.h"

#include <algorithm>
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
constexpr HudSide kArmyOnlySides[]
    = { { "grey", { 120, 120, 124, 255 } }, { "purple", { 120, 60, 150, 255 } }, { "yellow", { 210, 180, 40, 255 } } };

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

// A small icon, w x h: a disc (kind 0), a triangle pointing down (1) or up (2), an arrow to the
// right (3) or a bar with ticks (4), in the colour given, on alpha.
engine::Image hudIcon(int scale, int w, int h, int kind, Rgba colour)
{
    const float s = static_cast<float>(scale);
    const float fw = static_cast<float>(w) * s, fh = static_cast<float>(h) * s;
    Canvas canvas(w * scale, h * scale);
    const Rgba dark { 20, 20, 20, 255 };
    switch (kind) {
    case 1:
        canvas.fillPolygon({ { 1 * s, 3 * s }, { fw - s, 3 * s }, { fw / 2, fh - 3 * s } }, colour);
        break;
    case 2:
        canvas.fillPolygon({ { 1 * s, fh - 3 * s }, { fw - s, fh - 3 * s }, { fw / 2, 3 * s } }, colour);
        break;
    case 3:
        canvas.fillPolygon(
            { { s, fh * 0.35f }, { fw * 0.6f, fh * 0.35f }, { fw * 0.6f, fh * 0.15f }, { fw - s, fh / 2 },
                { fw * 0.6f, fh * 0.85f }, { fw * 0.6f, fh * 0.65f }, { s, fh * 0.65f } },
            colour);
        break;
    case 4:
        canvas.drawLine(Vec2(s, fh / 2), Vec2(fw - s, fh / 2), 2.0f * s, colour);
        for (int k = 0; k < 4; ++k) {
            const float x = s + (fw - 2 * s) * static_cast<float>(k) / 3.0f;
            canvas.drawLine(Vec2(x, fh * 0.25f), Vec2(x, fh * 0.75f), 1.5f * s, colour);
        }
        break;
    default:
        canvas.fillCircle(Vec2(fw / 2, fh / 2), std::min(fw, fh) / 2 - 0.5f * s, dark);
        canvas.fillCircle(Vec2(fw / 2, fh / 2), std::min(fw, fh) / 2 - 1.5f * s, colour);
        break;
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

// A curved meter's texture, 112 x 112 pixels: a band round the point the meter turns about
// (on the right edge for the friendly meter, on the left for the enemy's).
engine::Image hudMeterArc(bool friendly, Rgba colour)
{
    // The meter's fan is cut in texture pixels around a centre on the texture's inner edge,
    // the mod's radius (2 x 40) below its top, whatever the art's scale: the ring lies
    // inside that radius at every scale.
    constexpr int kSize = 112;
    constexpr float kFanRadius = 80.0f;
    Canvas canvas(kSize, kSize);
    const Vec2 centre(friendly ? static_cast<float>(kSize) : 0.0f, kFanRadius);
    constexpr int kSegments = 96;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = static_cast<float>(i) * 6.2831853f / kSegments;
        const float a1 = static_cast<float>(i + 1) * 6.2831853f / kSegments;
        const Vec2 d0(std::cos(a0), std::sin(a0));
        const Vec2 d1(std::cos(a1), std::sin(a1));
        canvas.fillPolygon(
            { centre + d0 * 58.0f, centre + d0 * 78.0f, centre + d1 * 78.0f, centre + d1 * 58.0f }, colour);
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

// An objective's state icon, 24 x 24: a disc of the state's colour with its mark in white
// ("blank" an empty ring, "attained" a tick, "failed" a cross, "info" an i).
engine::Image hudObjectiveIcon(int scale, const std::string& state)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(24 * scale, 24 * scale);
    const Vec2 centre(12 * s, 12 * s);
    const Rgba white { 245, 242, 232, 255 };
    const Rgba dark { 20, 20, 22, 255 };
    canvas.fillCircle(centre, 11.5f * s, dark);
    if (state == "blank") {
        canvas.fillCircle(centre, 10.0f * s, Rgba { 150, 150, 150, 255 });
        canvas.fillCircle(centre, 7.5f * s, Rgba { 54, 54, 58, 255 });
    } else if (state == "attained") {
        canvas.fillCircle(centre, 10.0f * s, Rgba { 60, 160, 70, 255 });
        canvas.drawLine(Vec2(6.5f * s, 12.5f * s), Vec2(10.5f * s, 16.5f * s), 2.6f * s, white);
        canvas.drawLine(Vec2(10.5f * s, 16.5f * s), Vec2(17.5f * s, 7.5f * s), 2.6f * s, white);
    } else if (state == "failed") {
        canvas.fillCircle(centre, 10.0f * s, Rgba { 190, 50, 40, 255 });
        canvas.drawLine(Vec2(7.5f * s, 7.5f * s), Vec2(16.5f * s, 16.5f * s), 2.6f * s, white);
        canvas.drawLine(Vec2(16.5f * s, 7.5f * s), Vec2(7.5f * s, 16.5f * s), 2.6f * s, white);
    } else {
        canvas.fillCircle(centre, 10.0f * s, Rgba { 60, 100, 200, 255 });
        canvas.fillCircle(Vec2(12 * s, 7 * s), 1.7f * s, white);
        canvas.drawLine(Vec2(12 * s, 10.5f * s), Vec2(12 * s, 17.5f * s), 2.6f * s, white);
    }
    return canvas.toImage();
}

// A weapon's help icon, 40 x 20: a plate with the weapon drawn as a barrel of its length and
// calibre, the same for every weapon of one kind.
engine::Image helpWeaponIcon(int scale, float length, float calibre, Rgba tint)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(40 * scale, 20 * scale);
    canvas.fillPolygon(
        { { 0, 0 }, { 40 * s, 0 }, { 40 * s, 20 * s }, { 0, 20 * s } }, Rgba { 46, 44, 40, 255 });
    canvas.fillPolygon({ { s, s }, { 39 * s, s }, { 39 * s, 19 * s }, { s, 19 * s } }, tint);
    const float y = 10 * s;
    canvas.drawLine(Vec2(4 * s, y), Vec2((4 + length) * s, y), calibre * s, Rgba { 30, 30, 30, 255 });
    canvas.fillPolygon({ { 4 * s, y }, { 12 * s, y }, { 12 * s, y + 5 * s }, { 6 * s, y + 5 * s } },
        Rgba { 90, 60, 30, 255 });
    return canvas.toImage();
}

// A die's face, 20 x 20, with `pips` pips.
engine::Image helpDieFace(int scale, int pips)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(20 * scale, 20 * scale);
    canvas.fillPolygon(
        { { 0, 0 }, { 20 * s, 0 }, { 20 * s, 20 * s }, { 0, 20 * s } }, Rgba { 30, 30, 30, 255 });
    canvas.fillPolygon(
        { { s, s }, { 19 * s, s }, { 19 * s, 19 * s }, { s, 19 * s } }, Rgba { 240, 236, 224, 255 });
    // Pip places on a 3 x 3 grid, row by row, for each count.
    static const char* const kFaces[6]
        = { "....x....", "x.......x", "x...x...x", "x.x...x.x", "x.x.x.x.x", "x.xx.xx.x" };
    const char* face = kFaces[std::clamp(pips, 1, 6) - 1];
    for (int k = 0; k < 9; ++k)
        if (face[k] == 'x')
            canvas.fillCircle(
                Vec2((5 + 5 * (k % 3)) * s, (5 + 5 * (k / 3)) * s), 1.8f * s, Rgba { 20, 20, 20, 255 });
    return canvas.toImage();
}

bool writeHudSheet(SheetWriter& writer, const std::string& folder, const std::string& base)
{
    return engine::FileUtils::createDirectory(folder) && writer.write(folder, base);
}

} // namespace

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
    // The combat analysis toggle is a button under its caption: plain when off, lit when on.
    add("combatinfo-icon.png", hudPlate(48, 32, scale, Rgba { 70, 86, 60, 255 }, rim, 2.0f));
    add("combatinfo-icon-on.png", hudPlate(48, 32, scale, Rgba { 46, 128, 62, 255 }, rim, 2.0f));
    add("button-end-turn.png", hudPlate(48, 32, scale, Rgba { 150, 60, 40, 255 }, rim, 2.0f));
    add("button-highlight.png",
        hudPlate(52, 36, scale, Rgba { 250, 220, 90, 120 }, Rgba { 255, 236, 140, 230 }, 3.0f));
    add("ap.png", hudActionPoint(scale, Rgba { 230, 180, 40, 255 }, Rgba { 120, 80, 10, 255 }));
    add("ap-silver.png", hudActionPoint(scale, Rgba { 200, 204, 212, 255 }, Rgba { 90, 94, 104, 255 }));
    for (const char* state : { "blank", "attained", "failed", "info" })
        add(fmt::format("objective-{}.png", state), hudObjectiveIcon(scale, state));
    for (const HudSide& side : kHudSides) {
        for (int points = 0; points <= 5; ++points)
            add(fmt::format("vp-5-{}-{}.png", side.code, points), hudTrack(scale, 5, points, side.colour));
        add(fmt::format("flag-{}.png", side.code), hudFlag(scale, side.colour));
    }
    // The other sample sides' flags, for the army windows; "green" and "french" keep none
    // and show their fallback side's.
    for (const HudSide& side : kArmyOnlySides)
        add(fmt::format("flag-{}.png", side.code), hudFlag(scale, side.colour));
    std::vector<std::pair<std::string, engine::Image>> buttons;
    addHudButtonPictures(scale, buttons);
    addStackButtonPictures(scale, buttons);
    addCombatAnalysisHudPictures(scale, buttons);
    addDeploymentButtonPictures(scale, buttons);
    for (auto& [name, picture] : buttons)
        add(name, std::move(picture));
    // The selected unit's panel and the weapon lists.
    add("icon-armour.png", hudIcon(scale, 16, 16, 0, Rgba { 150, 160, 170, 255 }));
    add("icon-move.png", hudIcon(scale, 16, 16, 3, Rgba { 120, 200, 120, 255 }));
    add("icon-range.png", hudIcon(scale, 16, 16, 4, Rgba { 230, 230, 230, 255 }));
    add("icon-strength.png", hudIcon(scale, 16, 16, 0, Rgba { 220, 120, 60, 255 }));
    add("icon-armour-piercing.png", hudIcon(scale, 16, 16, 2, Rgba { 200, 200, 220, 255 }));
    add("icon-strength-vs-soft.png", hudIcon(scale, 16, 16, 0, Rgba { 120, 180, 90, 255 }));
    add("disclosure-open.png", hudIcon(scale, 20, 20, 1, Rgba { 240, 220, 150, 255 }));
    add("disclosure-close.png", hudIcon(scale, 20, 20, 2, Rgba { 240, 220, 150, 255 }));
    add("out-of-ammo-no-padding.png", hudIcon(scale, 16, 16, 0, Rgba { 200, 40, 30, 255 }));
    add("low-ammo-no-padding.png", hudIcon(scale, 16, 16, 0, Rgba { 230, 200, 40, 255 }));
    add("icon-dawn.png", hudDayNight(scale, Rgba { 220, 140, 110, 255 }, Rgba { 255, 210, 90, 255 }, 19));
    add("icon-day.png", hudDayNight(scale, Rgba { 110, 170, 230, 255 }, Rgba { 255, 230, 90, 255 }, 9));
    add("icon-dusk.png", hudDayNight(scale, Rgba { 150, 90, 130, 255 }, Rgba { 250, 150, 70, 255 }, 19));
    add("icon-night.png", hudDayNight(scale, Rgba { 24, 30, 70, 255 }, Rgba { 230, 230, 210, 255 }, 10));
    // The event log's dice, named as the help pages name them.
    for (int pips = 1; pips <= 6; ++pips)
        hud.add(fmt::format("help/d6r{}.png", pips), helpDieFace(scale, pips));
    if (!writeHudSheet(hud, resolutionFolder + "core-ingame/", "core-ingame"))
        return false;
    // The selection ring's sheet and the straight losses meter's, both at the art's root.
    SheetWriter rings(false);
    rings.add("core-ingame-la8/unit-selection-ring.png", hudRing(scale));
    rings.add("core-ingame-la8/unit-selection-ring-large.png", hudRingLarge(scale));
    rings.add("core-ingame-la8/facing-arrow.png", facingArrow(scale));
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
        if (!hudMeterArc(arc.friendly, arc.colour).saveToPNG(resolutionFolder + arc.name))
            return false;
    return writeHudSheet(rings, resolutionFolder, "core-ingame-la8")
        && writeHudSheet(meters, resolutionFolder, "core-ingame-la8-ui-ax");
}

bool writeHelpSheet(const std::string& resolutionFolder, int scale)
{
    struct HelpWeapon {
        const char* icon;
        float length;
        float calibre;
        Rgba tint;
    };
    SheetWriter help(false);
    for (const HelpWeapon& weapon : { HelpWeapon { "help-rifle", 26, 1.5f, Rgba { 150, 170, 130, 255 } },
             HelpWeapon { "help-bayonet", 18, 1.5f, Rgba { 170, 150, 130, 255 } },
             HelpWeapon { "help-bridge-layer", 30, 5.0f, Rgba { 140, 150, 170, 255 } },
             HelpWeapon { "help-tank-gun", 30, 3.0f, Rgba { 160, 150, 120, 255 } },
             HelpWeapon { "help-minefield", 10, 6.0f, Rgba { 170, 130, 120, 255 } },
             HelpWeapon { "help-mortar", 16, 4.0f, Rgba { 130, 150, 160, 255 } } })
        help.add(std::string("help/weapon-") + weapon.icon + ".png",
            helpWeaponIcon(scale, weapon.length, weapon.calibre, weapon.tint));
    return writeHudSheet(help, resolutionFolder + "help/", "help");
}

} // namespace artgen
