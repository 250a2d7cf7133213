/*
 * Draws the pictures of the Space unit panel in code and packs them into one sheet.
 * writeSpacePanelSheet gets plates from hudPlate and bars and icons from the two helpers, draws
 * the quality badges in place, and passes the results to one SheetWriter through a lambda that
 * puts the folder before the name. The last line makes the folder and then has the sheet written.
 * Sizes are in points and multiplied by the scale, so one set of coordinates serves both
 * resolutions.
 */
#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"
#include "engine/FileUtils.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

// A value bar, 100 x 12: `segments` cells with gaps, in the colour.
engine::Image spaceValueBar(int scale, int segments, Rgba colour)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(100 * scale, 12 * scale);
    const float cell = 100.0f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        // Five segments give cells 20 points wide; pulling both sides in by one point puts the
        // first at 1 to 19 and the second at 21 to 39, with a gap of 2 between them.
        const float x0 = (static_cast<float>(i) * cell + 1.0f) * s;
        const float x1 = (static_cast<float>(i + 1) * cell - 1.0f) * s;
        canvas.fillPolygon({ { x0, 1 * s }, { x1, 1 * s }, { x1, 11 * s }, { x0, 11 * s } }, colour);
    }
    return canvas.toImage();
}

// A size x size icon (drawn on a 24-point grid): a disc in the colour with a mark of the
// kind (0 a ring, 1 a cross, 2 a diamond, 3 a bar), dimmed when fired, with a light rim
// when chosen.
engine::Image spaceIcon(int scale, Rgba colour, int mark, bool shot, bool selected, int size = 24)
{
    // Maps the 24-point grid to pixels: a 12-point icon at scale 2 gets 1 pixel per grid unit, so
    // the coordinates below hold for any size.
    const float s = static_cast<float>(scale * size) / 24.0f;
    Canvas canvas(size * scale, size * scale);
    const Vec2 c(12 * s, 12 * s);
    // Drawn before the body, which covers it up to radius 9.5 and leaves a rim 2 units wide.
    if (selected)
        canvas.fillCircle(c, 11.5f * s, Rgba { 250, 240, 200, 255 });
    Rgba body = colour;
    // Halves the colour but not the opacity: 90, 170, 240 becomes 45, 85, 120. The rim keeps its
    // full brightness.
    if (shot) {
        body.r = static_cast<uint8_t>(body.r / 2);
        body.g = static_cast<uint8_t>(body.g / 2);
        body.b = static_cast<uint8_t>(body.b / 2);
    }
    canvas.fillCircle(c, 9.5f * s, body);
    const Rgba ink { 20, 20, 24, 255 };
    switch (mark) {
    case 0:
        canvas.fillCircle(c, 5 * s, ink);
        // Covers the middle of the ink disc, which leaves the ring. It uses body, not colour, so
        // the middle is dimmed too when fired.
        canvas.fillCircle(c, 3 * s, body);
        break;
    case 1:
        canvas.drawLine(Vec2(7 * s, 7 * s), Vec2(17 * s, 17 * s), 2.5f * s, ink);
        canvas.drawLine(Vec2(17 * s, 7 * s), Vec2(7 * s, 17 * s), 2.5f * s, ink);
        break;
    case 2:
        canvas.fillPolygon(
            { { 12 * s, 6 * s }, { 18 * s, 12 * s }, { 12 * s, 18 * s }, { 6 * s, 12 * s } }, ink);
        break;
    default:
        canvas.fillPolygon(
            { { 6 * s, 10 * s }, { 18 * s, 10 * s }, { 18 * s, 14 * s }, { 6 * s, 14 * s } }, ink);
        break;
    }
    return canvas.toImage();
}

} // namespace

bool writeSpacePanelSheet(const std::string& resolutionFolder, int scale)
{
    SheetWriter sheet(false);
    const auto add = [&sheet](const std::string& name, engine::Image picture) {
        sheet.add("core-ingame/" + name, std::move(picture));
    };
    const Rgba rim { 120, 170, 210, 255 };
    const Rgba dark { 20, 26, 36, 220 };
    const Rgba chosen { 46, 70, 100, 235 };
    const Rgba off { 30, 30, 32, 160 };
    for (int n = 1; n <= 3; ++n) {
        // The width of one of n tabs sharing 180 points: 180, 90 or 60.
        const int width = 180 / n;
        add(fmt::format("tab-{}.png", n), hudPlate(width, 30, scale, dark, rim, 1.0f));
        add(fmt::format("tab-{}-selected.png", n),
            hudPlate(width, 30, scale, chosen, Rgba { 250, 240, 200, 255 }, 2.0f));
    }
    const struct {
        const char* kind;
        Rgba colour;
        int mark;
    } icons[] = { { "primary", { 90, 170, 240, 255 }, 0 }, { "secondary", { 120, 210, 140, 255 }, 2 },
        { "destroyed", { 200, 60, 50, 255 }, 1 }, { "melee", { 230, 180, 80, 255 }, 3 } };
    // Four kinds in four states make 16 icons of 12 points. The suffixes come in a fixed order, as
    // in "icon-primary-shot-selected.png".
    for (const auto& icon : icons)
        for (const bool shot : { false, true })
            for (const bool selected : { false, true })
                add(fmt::format(
                        "icon-{}{}{}.png", icon.kind, shot ? "-shot" : "", selected ? "-selected" : ""),
                    spaceIcon(scale, icon.colour, icon.mark, shot, selected, 12));
    add("panel-weapon.png", hudPlate(32, 32, scale, dark, rim, 2.0f));
    add("panel-weapon-selected.png", hudPlate(32, 32, scale, chosen, Rgba { 250, 240, 200, 255 }, 2.0f));
    add("panel-weapon-off.png", hudPlate(32, 32, scale, off, Rgba { 70, 70, 74, 200 }, 2.0f));
    add("panel-unitinfo.png", hudPlate(32, 32, scale, dark, rim, 2.0f));
    add("panel-unitinfo-off.png", hudPlate(32, 32, scale, off, Rgba { 70, 70, 74, 200 }, 2.0f));
    add("panel-faction.png", hudPlate(50, 34, scale, Rgba { 36, 46, 60, 230 }, rim, 2.0f));
    add("panel-faction-off.png", hudPlate(50, 34, scale, off, Rgba { 70, 70, 74, 200 }, 2.0f));
    add("button-action.png", hudPlate(32, 28, scale, Rgba { 50, 70, 90, 255 }, rim, 2.0f));
    add("button-action-pressed.png", hudPlate(32, 28, scale, Rgba { 90, 130, 170, 255 }, rim, 2.0f));
    add("button-action-disabled.png", hudPlate(32, 28, scale, off, Rgba { 70, 70, 74, 200 }, 2.0f));
    // The cell count appears twice in the name, as in "valuebar_5_5.png", and the picture has that
    // many cells filled.
    for (const int segments : { 5, 8 }) {
        add(fmt::format("valuebar_{}_{}.png", segments, segments),
            spaceValueBar(scale, segments, Rgba { 110, 200, 240, 255 }));
        add(fmt::format("valuebar_{}_{}_alternate.png", segments, segments),
            spaceValueBar(scale, segments, Rgba { 240, 150, 60, 255 }));
    }
    add("icon-directfire.png", spaceIcon(scale, Rgba { 220, 220, 220, 255 }, 3, false, false));
    add("icon-indirectfire.png", spaceIcon(scale, Rgba { 220, 220, 220, 255 }, 0, false, false));
    add("icon-faction-blue.png", spaceIcon(scale, Rgba { 60, 90, 200, 255 }, 2, false, false));
    add("icon-faction-red.png", spaceIcon(scale, Rgba { 190, 50, 40, 255 }, 2, false, false));
    const struct {
        const char* name;
        int pips;
    } qualities[] = { { "levy", 0 }, { "raw", 1 }, { "average", 2 }, { "veteran", 3 }, { "elite", 4 } };
    for (const auto& quality : qualities) {
        const float s = static_cast<float>(scale);
        Canvas canvas(24 * scale, 24 * scale);
        canvas.fillCircle(Vec2(12 * s, 12 * s), 11 * s, Rgba { 60, 60, 66, 255 });
        for (int i = 0; i < quality.pips; ++i) {
            // Chevrons stack upwards in steps of 4 points from y = 17. The fourth has its base at
            // 5 and its tip at 2, still inside the disc; a fifth would put its tip at -2, outside
            // the picture.
            const float y = (17 - static_cast<float>(i) * 4) * s;
            canvas.fillPolygon({ { 6 * s, y }, { 12 * s, y - 3 * s }, { 18 * s, y }, { 18 * s, y + 1.5f * s },
                                   { 12 * s, y - 1.5f * s }, { 6 * s, y + 1.5f * s } },
                Rgba { 240, 210, 90, 255 });
        }
        add(fmt::format("icon-quality-{}.png", quality.name), canvas.toImage());
    }
    const std::string folder = resolutionFolder + "core-ingame/";
    // The folder has to exist before the write; if it cannot be made, the write is skipped and the
    // result is false.
    return engine::FileUtils::createDirectory(folder) && sheet.write(folder, "space-panels");
}

} // namespace artgen
