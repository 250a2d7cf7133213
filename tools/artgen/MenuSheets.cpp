/*
 * Draws the menu, help and map preview pictures from polygons, discs and lines, and packs them
 * into sprite sheets. The drawing helpers keep no state: each takes a scale, works in points
 * multiplied by it and returns a finished image. The exported functions first create a sheet's
 * folder, then add the images to a SheetWriter under names that begin with the sheet's name, and
 * write the sheet last. They stop with false at the first folder or sheet that fails, and what was
 * written before that stays on disk. The resolution folder must end in a slash, because sheet
 * names are appended to it directly.
 */
#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"
#include "engine/FileUtils.h"

#include <cmath>
#include <string>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

// The two side colours serve both the menu art and the unit discs of the map previews, so a change
// here recolours both.
constexpr Rgba kMenuBlue { 60, 90, 200, 255 };
constexpr Rgba kMenuRed { 190, 50, 40, 255 };

// A side's panel: a dark frame, a band of the side's colour and its emblem (a star for the
// player, a cross for the enemy), in image coordinates.
engine::Image sidePanel(int scale, Rgba colour, bool player)
{
    // Positions are given in points at scale 1 and multiplied by s, so the layout is the same at
    // every scale; scale 2 gives a 320 x 192 image.
    const float s = static_cast<float>(scale);
    const int w = 160 * scale, h = 96 * scale;
    Canvas canvas(w, h);
    canvas.fillPolygon(
        { { 0, 0 }, { float(w), 0 }, { float(w), float(h) }, { 0, float(h) } }, Rgba { 30, 30, 34, 255 });
    // Painted over the dark rectangle and 3 points smaller on every side, so what stays uncovered
    // is the frame.
    canvas.fillPolygon({ { 3 * s, 3 * s }, { float(w) - 3 * s, 3 * s },
                           { float(w) - 3 * s, float(h) - 3 * s }, { 3 * s, float(h) - 3 * s } },
        [&](int, int y) {
            // Darkens the band towards the bottom. Dividing by h makes the gradient independent of
            // scale: at scale 1, row 48 of 96 takes 20 off each channel. The subtraction is done
            // in int and held at 0 before the cast, since a negative value would wrap round to a
            // bright one.
            const int shade = 40 * y / h;
            return Rgba { static_cast<uint8_t>(std::max(0, colour.r - shade)),
                static_cast<uint8_t>(std::max(0, colour.g - shade)),
                static_cast<uint8_t>(std::max(0, colour.b - shade)), 255 };
        });
    const Vec2 centre(80 * s, 48 * s);
    const Rgba light { 245, 240, 220, 255 };
    // The emblem depends only on the player flag and not on the colour, so either colour can stand
    // for either side.
    if (player) {
        std::vector<Vec2> star;
        // Ten corners 36 degrees apart, starting at -90 degrees, which is straight up because
        // image y runs down. Even corners are tips at 30 points and odd ones are notches at 12. At
        // scale 1 the first tip is at (80, 18), 30 above the centre (80, 48).
        for (int i = 0; i < 10; ++i) {
            const float a = (static_cast<float>(i) * 36.0f - 90.0f) * 3.14159265f / 180.0f;
            const float r = (i % 2 ? 12.0f : 30.0f) * s;
            star.push_back(centre + Vec2(std::cos(a), std::sin(a)) * r);
        }
        canvas.fillPolygon(star, light);
    } else {
        // The centre is already in pixels, so only the offsets are multiplied by s here.
        canvas.drawLine(centre + Vec2(-24, -24) * s, centre + Vec2(24, 24) * s, 10 * s, light);
        canvas.drawLine(centre + Vec2(-24, 24) * s, centre + Vec2(24, -24) * s, 10 * s, light);
    }
    return canvas.toImage();
}

// A side's radio button, 32 x 32: a dark ring around a light face in the side's colour;
// the selected one has a full dot of the colour in its middle.
engine::Image radioButton(int scale, Rgba colour, bool selected)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(32 * scale, 32 * scale);
    const Vec2 centre(16 * s, 16 * s);
    // The discs are painted from large to small, each hiding the middle of the one before. The
    // visible rings are therefore the differences of the radii: 2.5 points of dark, 2.5 of the
    // side's colour, then the light face of radius 10.
    canvas.fillCircle(centre, 15.0f * s, Rgba { 20, 20, 24, 255 });
    canvas.fillCircle(centre, 12.5f * s, colour);
    canvas.fillCircle(centre, 10.0f * s, Rgba { 235, 232, 220, 255 });
    // The dot is made the same way: a dark disc of 7 under a coloured one of 6 leaves a rim of 1
    // point. Both fit inside the face, so the outer rings look the same in either state.
    if (selected) {
        canvas.fillCircle(centre, 7.0f * s, Rgba { 20, 20, 24, 255 });
        canvas.fillCircle(centre, 6.0f * s, colour);
    }
    return canvas.toImage();
}

// A campaign medal: a ribbon of two stripes over a gold disc with a star, 32 x 32 at scale 1.
engine::Image medal(int scale)
{
    const float s = static_cast<float>(scale);
    const int size = 32 * scale;
    Canvas canvas(size, size);
    // The stripes lean towards each other and overlap at the lower end: there blue covers x 11 to
    // 18 and red 14 to 21. Red comes second and so lies on top.
    canvas.fillPolygon({ { 9 * s, 0 }, { 16 * s, 0 }, { 18 * s, 16 * s }, { 11 * s, 16 * s } }, kMenuBlue);
    canvas.fillPolygon({ { 16 * s, 0 }, { 23 * s, 0 }, { 21 * s, 16 * s }, { 14 * s, 16 * s } }, kMenuRed);
    const Vec2 centre(16 * s, 21 * s);
    // The disc must follow the ribbon, whose ends at y 16 it hides. The lower corners are about 7
    // points from the centre, well within the radius of 10.5.
    canvas.fillCircle(centre, 10.5f * s, Rgba { 120, 84, 20, 255 });
    canvas.fillCircle(centre, 9.0f * s, Rgba { 236, 186, 60, 255 });
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = (static_cast<float>(i) * 36.0f - 90.0f) * 3.14159265f / 180.0f;
        // Tips at 6 points keep the star inside the gold disc of radius 9.
        const float r = (i % 2 ? 2.6f : 6.0f) * s;
        star.push_back(centre + Vec2(std::cos(a), std::sin(a)) * r);
    }
    canvas.fillPolygon(star, Rgba { 255, 240, 170, 255 });
    return canvas.toImage();
}

// A region's icon on the campaign map, 40 x 48: a pin with a light flag.
engine::Image mapIcon(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(40 * scale, 48 * scale);
    // The disc and the triangle below make one dark pin. The triangle's upper corners are about
    // 14.4 points from the disc's centre, inside its radius of 17, so the outline has no step, and
    // the tip ends 1 point above the lower edge.
    canvas.fillCircle(Vec2(20 * s, 18 * s), 17.0f * s, Rgba { 30, 28, 24, 255 });
    canvas.fillPolygon({ { 8 * s, 26 * s }, { 32 * s, 26 * s }, { 20 * s, 47 * s } }, Rgba { 30, 28, 24, 255 });
    // Drawn after the triangle to cover its upper edge as well; the dark ring left around it is
    // 2.5 points wide.
    canvas.fillCircle(Vec2(20 * s, 18 * s), 14.5f * s, Rgba { 236, 186, 60, 255 });
    canvas.drawLine(Vec2(15 * s, 8 * s), Vec2(15 * s, 29 * s), 2.0f * s, Rgba { 30, 28, 24, 255 });
    canvas.fillPolygon({ { 16 * s, 8 * s }, { 29 * s, 12 * s }, { 16 * s, 17 * s } }, Rgba { 250, 246, 230, 255 });
    return canvas.toImage();
}

// A "play as" button of the campaign map's popup, 200 x 48: the side's colour in a dark
// frame with the side's star at the left; the text is the button's title.
engine::Image playAsButton(int scale, Rgba colour)
{
    const float s = static_cast<float>(scale);
    const int w = 200 * scale, h = 48 * scale;
    Canvas canvas(w, h);
    canvas.fillPolygon(
        { { 0, 0 }, { float(w), 0 }, { float(w), float(h) }, { 0, float(h) } }, Rgba { 24, 24, 28, 255 });
    // As on the side panels, the 3 points left uncovered form the frame.
    canvas.fillPolygon({ { 3 * s, 3 * s }, { float(w) - 3 * s, 3 * s }, { float(w) - 3 * s, float(h) - 3 * s },
                           { 3 * s, float(h) - 3 * s } },
        [&](int, int y) {
            // A steeper gradient than on the panels, so the floor at 0 is really reached: at scale
            // 1, row 44 gives a shade of 45, more than the 40 of blue in kMenuRed.
            const int shade = 50 * y / h;
            return Rgba { static_cast<uint8_t>(std::max(0, colour.r - shade)),
                static_cast<uint8_t>(std::max(0, colour.g - shade)),
                static_cast<uint8_t>(std::max(0, colour.b - shade)), 255 };
        });
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = (static_cast<float>(i) * 36.0f - 90.0f) * 3.14159265f / 180.0f;
        const float r = (i % 2 ? 5.0f : 12.0f) * s;
        // The star is centred at half the button's height and reaches no further right than 36
        // points, which leaves the rest of the width to the title.
        star.push_back(Vec2(24 * s, 24 * s) + Vec2(std::cos(a), std::sin(a)) * r);
    }
    canvas.fillPolygon(star, Rgba { 245, 240, 220, 255 });
    return canvas.toImage();
}

// The kinds of unit the help pictures draw.
enum class HelpKind { Infantry, Tank, Truck, Gun, Aircraft };

// A unit's help picture, 70 x 35 at scale 1: the unit drawn side on over a sky-to-ground
// backdrop, in olive drab.
engine::Image helpUnitPicture(int scale, HelpKind kind, int count)
{
    const float s = static_cast<float>(scale);
    const int w = 70 * scale, h = 35 * scale;
    Canvas canvas(w, h);
    // The count is read only by the infantry branch; the other kinds draw a single unit whatever
    // it is.
    canvas.fillPolygon(
        { { 0, 0 }, { float(w), 0 }, { float(w), float(h) }, { 0, float(h) } }, [&](int, int y) {
            // The horizon is 25 points down, compared in pixels and hence multiplied by scale.
            // Above it red and green rise with y while blue stays at 200: at scale 1, row 24 of 35
            // gives red 150 + 27 and green 175 + 20.
            if (y < 25 * scale)
                return Rgba { static_cast<uint8_t>(150 + 40 * y / h), static_cast<uint8_t>(175 + 30 * y / h),
                    200, 255 };
            return Rgba { 110, 124, 70, 255 };
        });
    const Rgba body { 86, 96, 52, 255 };
    const Rgba dark { 44, 48, 30, 255 };
    switch (kind) {
    case HelpKind::Infantry:
        for (int i = 0; i < count; ++i) {
            // Spreads the figures 13 points apart around the middle at 35: three stand at 22, 35
            // and 48, two at 28.5 and 41.5, one at 35. The slanted line reaches 8 points right of
            // a figure and the next body starts at 9.5, so neighbours don't touch.
            const float x = (35.0f + (static_cast<float>(i) - (count - 1) * 0.5f) * 13.0f) * s;
            canvas.fillCircle(Vec2(x, 9 * s), 3.0f * s, dark);
            canvas.fillPolygon({ { x - 3.5f * s, 12 * s }, { x + 3.5f * s, 12 * s }, { x + 3 * s, 22 * s },
                                   { x - 3 * s, 22 * s } },
                body);
            canvas.drawLine(Vec2(x - 2 * s, 22 * s), Vec2(x - 3 * s, 30 * s), 2.2f * s, dark);
            canvas.drawLine(Vec2(x + 2 * s, 22 * s), Vec2(x + 3 * s, 30 * s), 2.2f * s, dark);
            canvas.drawLine(Vec2(x + 3 * s, 14 * s), Vec2(x + 8 * s, 6 * s), 1.2f * s, dark);
        }
        break;
    case HelpKind::Tank:
        canvas.fillPolygon({ { 10 * s, 20 * s }, { 60 * s, 20 * s }, { 64 * s, 26 * s }, { 58 * s, 31 * s },
                               { 12 * s, 31 * s }, { 6 * s, 26 * s } },
            dark);
        // The hull reaches down to y 21 and so covers the top of the running gear, which starts at
        // 20; drawn the other way round, the dark shape would cut into the hull.
        canvas.fillPolygon(
            { { 12 * s, 15 * s }, { 58 * s, 15 * s }, { 60 * s, 21 * s }, { 10 * s, 21 * s } }, body);
        canvas.fillPolygon(
            { { 24 * s, 8 * s }, { 44 * s, 8 * s }, { 46 * s, 15 * s }, { 22 * s, 15 * s } }, body);
        canvas.drawLine(Vec2(44 * s, 11 * s), Vec2(66 * s, 10 * s), 2.4f * s, dark);
        // Five wheels in the body colour on the dark running gear, at x 16, 25.5, 35, 44.5 and 54.
        for (int i = 0; i < 5; ++i)
            canvas.fillCircle(Vec2((16.0f + 9.5f * static_cast<float>(i)) * s, 27 * s), 3.0f * s, body);
        break;
    case HelpKind::Truck:
        canvas.fillPolygon(
            { { 8 * s, 10 * s }, { 44 * s, 10 * s }, { 44 * s, 25 * s }, { 8 * s, 25 * s } }, body);
        canvas.fillPolygon({ { 46 * s, 14 * s }, { 58 * s, 14 * s }, { 63 * s, 20 * s }, { 63 * s, 25 * s },
                               { 46 * s, 25 * s } },
            body);
        canvas.fillPolygon({ { 50 * s, 16 * s }, { 57 * s, 16 * s }, { 60 * s, 20 * s }, { 50 * s, 20 * s } },
            Rgba { 170, 200, 220, 255 });
        // The wheels come last because they overlap the lower edge of the bodywork at y 25. The
        // first two are under the load bed and the third is under the cab.
        for (const float x : { 16.0f, 36.0f, 55.0f }) {
            canvas.fillCircle(Vec2(x * s, 27 * s), 4.5f * s, dark);
            canvas.fillCircle(Vec2(x * s, 27 * s), 1.8f * s, body);
        }
        break;
    case HelpKind::Gun:
        canvas.drawLine(Vec2(14 * s, 30 * s), Vec2(36 * s, 20 * s), 2.5f * s, dark);
        canvas.drawLine(Vec2(28 * s, 22 * s), Vec2(62 * s, 8 * s), 3.0f * s, dark);
        // Covers the place where the two lines drawn before it meet; the wheel then goes over its
        // lower edge.
        canvas.fillPolygon(
            { { 26 * s, 14 * s }, { 40 * s, 14 * s }, { 40 * s, 26 * s }, { 26 * s, 26 * s } }, body);
        canvas.fillCircle(Vec2(33 * s, 27 * s), 5.0f * s, dark);
        canvas.fillCircle(Vec2(33 * s, 27 * s), 2.0f * s, body);
        break;
    case HelpKind::Aircraft:
        canvas.fillPolygon({ { 8 * s, 16 * s }, { 56 * s, 14 * s }, { 64 * s, 17 * s }, { 56 * s, 20 * s },
                               { 8 * s, 19 * s } },
            body);
        canvas.fillPolygon(
            { { 30 * s, 17 * s }, { 40 * s, 17 * s }, { 34 * s, 30 * s }, { 26 * s, 30 * s } }, dark);
        canvas.fillPolygon(
            { { 8 * s, 17 * s }, { 14 * s, 17 * s }, { 10 * s, 8 * s }, { 6 * s, 8 * s } }, dark);
        // The propeller seen edge on: a line just ahead of the nose at x 64, reaching 7 points
        // above and below its height of 17.
        canvas.drawLine(Vec2(65 * s, 10 * s), Vec2(65 * s, 24 * s), 1.2f * s, dark);
        break;
    }
    return canvas.toImage();
}

// A disc on a map preview. The column and row are grid cells, which mapPreview turns into pixels,
// and the member order matters because the lists below fill it by position.
struct PreviewUnit {
    int col, row;
    Rgba colour;
};

// A drawn map: pointy-topped hexes, open ground green with a little grain, water blue, the
// control point as a flag and each unit as a coloured disc.
engine::Image mapPreview(int scale, int cols, int rows, const std::vector<std::pair<int, int>>& water,
    std::pair<int, int> flag, const std::vector<PreviewUnit>& units)
{
    const float s = static_cast<float>(scale);
    const float hexW = 7.0f * s;
    // A regular hex standing on its point is 2 / sqrt(3), about 1.1547, times as high as it is
    // wide.
    const float hexH = hexW * 1.1547f;
    // The extra half column makes room for the shift between odd and even rows. Rows interlock, so
    // each adds three quarters of a hex height and the last quarter closes the bottom. At scale 1,
    // 17 x 9 cells need 122.5 x 56.6 pixels, rounded up to 123 x 57 so that no edge is cut.
    const int w = static_cast<int>(std::ceil((static_cast<float>(cols) + 0.5f) * hexW));
    const int h = static_cast<int>(std::ceil((static_cast<float>(rows) * 0.75f + 0.25f) * hexH));
    Canvas canvas(w, h);
    // Terrain, flag and units all take their place from this one function, which keeps them
    // aligned. At scale 1 cell (0, 0) is centred at x 7 and cell (0, 1) at x 3.5.
    const auto centreOf = [&](int col, int row) {
        // Odd rows sit half a hex to the left, as on the game's own grid.
        return Vec2((static_cast<float>(col) + (row % 2 ? 0.5f : 1.0f)) * hexW,
            hexH * 0.5f + static_cast<float>(row) * hexH * 0.75f);
    };
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const Vec2 c = centreOf(col, row);
            std::vector<Vec2> hex;
            for (int k = 0; k < 6; ++k) {
                const float a = (static_cast<float>(k) * 60.0f - 90.0f) * 3.14159265f / 180.0f;
                hex.push_back(c + Vec2(std::cos(a), std::sin(a)) * (hexH * 0.5f));
            }
            bool wet = false;
            // A plain search for each cell is enough for such small maps. A duplicate water cell
            // changes nothing, and one outside the grid matches no cell.
            for (const auto& [wc, wr] : water)
                wet = wet || (wc == col && wr == row);
            // The full hex is painted dark first, then the corners are pulled in to 90 percent and
            // the terrain goes on top, so a thin dark line remains between cells.
            canvas.fillPolygon(hex, Rgba { 40, 50, 30, 255 });
            for (Vec2& p : hex)
                p = c + (p - c) * 0.9f;
            if (wet)
                canvas.fillPolygon(hex, Rgba { 50, 100, 180, 255 });
            else
                canvas.fillPolygon(hex, [&](int x, int y) {
                    // Dividing by scale gives a whole block of pixels one noise value, so the
                    // grain is as coarse at every scale. A noise value of 0 gives -10, 128 gives 0
                    // and 255 gives 10, which keeps the channels below well within a byte.
                    const int n = Canvas::noise(x / scale, y / scale, 7) * 20 / 255 - 10;
                    return Rgba { static_cast<uint8_t>(104 + n), static_cast<uint8_t>(140 + n),
                        static_cast<uint8_t>(64 + n), 255 };
                });
        }
    // The flag waits until all hexes are painted, because it rises above its own cell and the
    // terrain would otherwise cover parts of it.
    const Vec2 pole = centreOf(flag.first, flag.second);
    canvas.drawLine(pole + Vec2(0, 2.5f) * s, pole + Vec2(0, -4.5f) * s, 0.75f * s, Rgba { 30, 30, 30, 255 });
    canvas.fillPolygon({ pole + Vec2(0, -4.5f) * s, pole + Vec2(4, -3) * s, pole + Vec2(0, -1.5f) * s },
        Rgba { 250, 220, 80, 255 });
    // Units go on top of the flag. Where both share a cell, the disc of radius 2.5 hides the foot
    // of the pole, but the cloth begins 4.5 points above the centre and still shows.
    for (const PreviewUnit& unit : units) {
        const Vec2 c = centreOf(unit.col, unit.row);
        canvas.fillCircle(c, 2.5f * s, Rgba { 20, 20, 20, 255 });
        canvas.fillCircle(c, 2.0f * s, unit.colour);
    }
    return canvas.toImage();
}

} // namespace

bool writeStartPanelSheet(const std::string& resolutionFolder, int scale)
{
    // The same name serves as folder, as prefix of the image names and as name of the sheet, so it
    // is kept in one place.
    const std::string sheet = "core-start-4444";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    SheetWriter writer(false);
    // Either side can be the player's, so both emblems are drawn in both colours.
    writer.add(sheet + "/panel-player-blue.png", sidePanel(scale, kMenuBlue, true));
    writer.add(sheet + "/panel-player-red.png", sidePanel(scale, kMenuRed, true));
    writer.add(sheet + "/panel-enemy-blue.png", sidePanel(scale, kMenuBlue, false));
    writer.add(sheet + "/panel-enemy-red.png", sidePanel(scale, kMenuRed, false));
    writer.add(sheet + "/radio-button-blue.png", radioButton(scale, kMenuBlue, false));
    writer.add(sheet + "/radio-button-blue-selected.png", radioButton(scale, kMenuBlue, true));
    writer.add(sheet + "/radio-button-red.png", radioButton(scale, kMenuRed, false));
    writer.add(sheet + "/radio-button-red-selected.png", radioButton(scale, kMenuRed, true));
    writer.add(sheet + "/medal.png", medal(scale));
    writer.add(sheet + "/map-icon-unlocked.png", mapIcon(scale));
    writer.add(sheet + "/button-play-as-blue.png", playAsButton(scale, kMenuBlue));
    writer.add(sheet + "/button-play-as-red.png", playAsButton(scale, kMenuRed));
    return writer.write(folder, sheet);
}

bool writeHelpUnitSheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "help2-unit-images";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    // One row for each picture: the name becomes the image's file name, while the kind and count
    // choose the drawing. Rows with the same kind and count, such as the truck and the rocket
    // truck, get the same drawing.
    struct HelpUnit {
        const char* name;
        HelpKind kind;
        int count;
    };
    // Pictures keep their full size (no trim), so every one is 70 x 35 points.
    SheetWriter writer(false);
    for (const HelpUnit& unit :
        { HelpUnit { "rifle-squad", HelpKind::Infantry, 3 },
            HelpUnit { "rifle-section", HelpKind::Infantry, 2 },
            HelpUnit { "rifleman", HelpKind::Infantry, 1 }, HelpUnit { "observer", HelpKind::Infantry, 1 },
            HelpUnit { "medium-tank", HelpKind::Tank, 1 }, HelpUnit { "truck", HelpKind::Truck, 1 },
            HelpUnit { "rocket-truck", HelpKind::Truck, 1 }, HelpUnit { "field-artillery", HelpKind::Gun, 1 },
            HelpUnit { "light-anti-aircraft-gun", HelpKind::Gun, 1 },
            HelpUnit { "heavy-anti-aircraft-gun", HelpKind::Gun, 1 },
            HelpUnit { "recon-aircraft", HelpKind::Aircraft, 1 } })
        writer.add(sheet + "/" + unit.name + ".png", helpUnitPicture(scale, unit.kind, unit.count));
    return writer.write(folder, sheet);
}

// Writes three sheets into three folders, the previews first. False may mean that only some of
// them were written.
bool writePreviewSheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "previews";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    SheetWriter writer(false);
    // The arguments after the scale are columns, rows, water cells, the flag's cell and the units;
    // an empty list means a map without water.
    writer.add(sheet + "/outpost.png",
        mapPreview(scale, 17, 9, {}, { 2, 4 },
            { { 2, 4, kMenuBlue }, { 1, 3, kMenuBlue }, { 15, 3, kMenuRed }, { 15, 5, kMenuRed } }));
    std::vector<std::pair<int, int>> river;
    // The river fills column 8 from top to bottom except in row 5, where the gap is the ford.
    for (int row = 0; row < 11; ++row)
        if (row != 5)
            river.emplace_back(8, row);
    writer.add(sheet + "/ford.png",
        mapPreview(scale, 16, 11, river, { 11, 5 },
            { { 4, 4, kMenuBlue }, { 4, 6, kMenuBlue }, { 3, 5, kMenuBlue }, { 11, 5, kMenuRed },
                { 11, 4, kMenuRed } }));
    // The breakout campaign's two days: the outpost line, then the road to the river.
    writer.add(sheet + "/breakout-day1.png",
        mapPreview(scale, 12, 10, {}, { 9, 5 },
            { { 1, 4, kMenuBlue }, { 1, 5, kMenuBlue }, { 1, 6, kMenuBlue }, { 8, 4, kMenuRed },
                { 8, 6, kMenuRed }, { 9, 6, kMenuRed }, { 9, 5, kMenuRed } }));
    writer.add(sheet + "/breakout-day2.png",
        mapPreview(scale, 14, 10, {}, { 12, 5 },
            { { 1, 4, kMenuBlue }, { 1, 5, kMenuBlue }, { 1, 6, kMenuBlue }, { 7, 4, kMenuRed },
                { 10, 4, kMenuRed }, { 11, 6, kMenuRed } }));
    // The skirmishes and the training scenario, from their maps' sizes, rivers, flags and units.
    std::vector<std::pair<int, int>> crossroadsRiver;
    // The river follows column 10 but bends to 11 in row 1 and to 9 in rows 8 and 10. In row 7 it
    // runs through (10, 7), the flag's own cell, so that flag is drawn over water.
    for (int row = 0; row < 15; ++row)
        crossroadsRiver.emplace_back(row == 1 ? 11 : (row == 8 || row == 10 ? 9 : 10), row);
    writer.add(sheet + "/crossroads.png",
        mapPreview(scale, 20, 15, crossroadsRiver, { 10, 7 },
            { { 2, 6, kMenuBlue }, { 2, 8, kMenuBlue }, { 3, 10, kMenuBlue }, { 1, 7, kMenuBlue },
                { 1, 9, kMenuBlue }, { 0, 6, kMenuBlue }, { 9, 4, kMenuRed }, { 11, 8, kMenuRed },
                { 11, 11, kMenuRed }, { 16, 6, kMenuRed }, { 17, 10, kMenuRed } }));
    writer.add(sheet + "/hill-112.png",
        mapPreview(scale, 12, 12, {}, { 6, 6 },
            { { 1, 5, kMenuBlue }, { 1, 7, kMenuBlue }, { 2, 6, kMenuBlue }, { 6, 6, kMenuRed },
                { 6, 5, kMenuRed }, { 7, 6, kMenuRed } }));
    writer.add(sheet + "/training-basics.png",
        mapPreview(scale, 10, 8, {}, { 4, 3 },
            { { 7, 3, kMenuBlue }, { 7, 5, kMenuBlue }, { 1, 3, kMenuRed }, { 1, 5, kMenuRed } }));
    if (!writer.write(folder, sheet))
        return false;

    // The force builder's sample pack: the preview its description names for farmland,
    // and the sheet the map choice falls back to for a map the description leaves out.
    const std::string packSheet = "data-pack-basic";
    const std::string packFolder = resolutionFolder + packSheet + "/";
    const std::string randomSheet = "map-preview-random-map-basic";
    const std::string randomFolder = resolutionFolder + randomSheet + "/";
    // Both folders are made before either sheet is drawn, so a folder that fails leaves neither
    // sheet half done.
    if (!engine::FileUtils::createDirectory(packFolder) || !engine::FileUtils::createDirectory(randomFolder))
        return false;
    SheetWriter packWriter(false);
    packWriter.add(packSheet + "/farmland.png",
        mapPreview(scale, 12, 10, {}, { 6, 5 }, { { 1, 4, kMenuBlue }, { 1, 5, kMenuBlue }, { 10, 4, kMenuRed } }));
    std::vector<std::pair<int, int>> riverside;
    // This river runs along row 5 instead, with a gap at column 6, where the flag stands.
    for (int col = 0; col < 12; ++col)
        if (col != 6)
            riverside.emplace_back(col, 5);
    SheetWriter randomWriter(false);
    randomWriter.add(randomSheet + "/riverside.png",
        mapPreview(scale, 12, 10, riverside, { 6, 5 }, { { 3, 2, kMenuBlue }, { 8, 8, kMenuRed } }));
    // The second sheet is written only if the first succeeded.
    return packWriter.write(packFolder, packSheet) && randomWriter.write(randomFolder, randomSheet);
}

} // namespace artgen
