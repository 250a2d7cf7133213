/*
 * Draws terrain tiles, tank frames, buttons, interface widgets and a busy spinner in code, and
 * writes them for one resolution. Each public function makes its folder, has the helpers above
 * paint pictures on a Canvas, and hands them to a SheetWriter or saves them directly as PNG files.
 * Shapes are given in points and multiplied by the scale, so one set of numbers serves every
 * resolution. Steps are chained so that the first failure returns false, and files written before
 * it remain. Folder arguments must end in a slash.
 */
#include "Sheets.h"

#include "Canvas.h"
#include "SheetWriter.h"
#include "engine/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

// Corners run clockwise from the top point. The slanted sides take the upper and lower quarter of
// the height, and the upright sides the half between.
std::vector<Vec2> hexOutline(float w, float h)
{
    return { { w * 0.5f, 0 }, { w, h * 0.25f }, { w, h * 0.75f }, { w * 0.5f, h }, { 0, h * 0.75f },
        { 0, h * 0.25f } };
}

// A tile: the hex in a base colour with a fine deterministic grain, and a darker rim.
engine::Image terrainTile(int scale, Rgba base, int grain, int seed)
{
    const int w = TILE_WIDTH * scale, h = TILE_HEIGHT * scale;
    Canvas canvas(w, h);
    const auto outline = hexOutline(static_cast<float>(w), static_cast<float>(h));
    // With a grain of 28, a noise value of 0 shifts the colour by -14 and one of 255 by +14. The
    // same shift goes to all three channels, so the grain changes brightness rather than picking a
    // new tint. At scale 2 the division gives each 2 by 2 block one value.
    canvas.fillPolygon(outline, [&](int x, int y) {
        // Grain at the scale-1 grid, so SD and HD look alike.
        const int n = Canvas::noise(x / scale, y / scale, seed) * grain / 255 - grain / 2;
        // The clamp stops a bright or dark base from wrapping round when it is cast to a byte.
        const auto channel = [n](int c) { return static_cast<uint8_t>(std::clamp(c + n, 0, 255)); };
        return Rgba { channel(base.r), channel(base.g), channel(base.b), 255 };
    });
    return canvas.toImage();
}

// Columns 0 to 5 are light in rows 0 and 1 of every eight. In columns 6 to 11 the sum is one
// higher, so the band sits one row further up. The division by scale keeps the pattern the same at
// each resolution, and no seed is involved.
engine::Image waterTile(int scale)
{
    const int w = TILE_WIDTH * scale, h = TILE_HEIGHT * scale;
    Canvas canvas(w, h);
    const auto outline = hexOutline(static_cast<float>(w), static_cast<float>(h));
    canvas.fillPolygon(outline, [&](int x, int y) {
        // Gentle waves: lighter bands every eight rows, bent by the column.
        const int wave = ((y / scale + (x / scale) / 6) % 8) < 2 ? 24 : 0;
        return Rgba { 40, static_cast<uint8_t>(90 + wave), static_cast<uint8_t>(170 + wave), 255 };
    });
    return canvas.toImage();
}

// Draws a tank seen from above, turned about the centre of a 48-point square. Hull corners lie
// about 18 points from the centre and the barrel ends at 20, both inside the 24 available, so no
// angle cuts the tank off.
engine::Image tankFrame(int scale, float degrees)
{
    const float s = static_cast<float>(scale);
    const int size = 48 * scale;
    Canvas canvas(size, size);
    const float a = degrees * 3.14159265f / 180.0f;
    const Vec2 centre(size * 0.5f, size * 0.5f);
    // Facing along +x at 0 degrees, turning clockwise on the screen (y down).
    const Vec2 along(std::cos(a), std::sin(a));
    // The heading turned by a quarter: at 0 degrees along is (1, 0) and across is (0, 1), which
    // points down the screen.
    const Vec2 across(-along.y, along.x);
    // Takes points forward and sideways from the centre, so the shapes below are written as if the
    // tank were not turned.
    const auto corner = [&](float f, float c) { return centre + along * (f * s) + across * (c * s); };
    canvas.fillPolygon(
        { corner(-15, -10), corner(15, -10), corner(15, 10), corner(-15, 10) }, Rgba { 40, 44, 30, 255 });
    canvas.fillPolygon(
        { corner(-14, -8), corner(14, -8), corner(14, 8), corner(-14, 8) }, Rgba { 92, 104, 60, 255 });
    // The barrel starts at the centre and passes the hull front, at 15 points, by 5. The turret is
    // drawn afterwards to cover its inner end.
    canvas.drawLine(centre, centre + along * (20 * s), 2.5f * s, Rgba { 50, 56, 36, 255 });
    canvas.fillCircle(centre, 6.5f * s, Rgba { 70, 80, 46, 255 });
    return canvas.toImage();
}

bool makeFolder(const std::string& folder)
{
    return engine::FileUtils::createDirectory(folder);
}

// A rectangle with quarter-circle corners of radius r, in image coordinates.
std::vector<Vec2> roundedRect(float x, float y, float w, float h, float r)
{
    std::vector<Vec2> points;
    // Arc centres go clockwise from the top right, in step with the angles below. Corner 0 sweeps
    // from -90 to 0 degrees, corner 1 from 0 to 90, and so on. Each arc has five points 22.5
    // degrees apart, 20 in all, and the straight sides arise between the last point of one arc and
    // the first of the next. Changing the order of the centres would make the outline cross
    // itself.
    const Vec2 centres[4]
        = { { x + w - r, y + r }, { x + w - r, y + h - r }, { x + r, y + h - r }, { x + r, y + r } };
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= 4; ++step) {
            const float a = (static_cast<float>(corner) * 90.0f - 90.0f + static_cast<float>(step) * 22.5f)
                * 3.14159265f / 180.0f;
            points.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * r);
        }
    return points;
}

// A framed, rounded box with a vertical shade from `top` to `bottom` and a rim.
engine::Image box(int w, int h, int scale, Rgba top, Rgba bottom, Rgba rim)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(w * scale, h * scale);
    const float fw = static_cast<float>(w) * s, fh = static_cast<float>(h) * s;
    // The rim is a full-size shape with the shaded one laid over it, one point further in. Radius
    // 5 outside and 4 inside share the same arc centres, so the rim stays one point wide round the
    // corners as well.
    canvas.fillPolygon(roundedRect(0, 0, fw, fh, 5 * s), rim);
    canvas.fillPolygon(roundedRect(s, s, fw - 2 * s, fh - 2 * s, 4 * s), [&](int, int y) {
        // Measured over the whole box, rim included, so the shaded part starts slightly past `top`
        // and ends just short of `bottom`. In a box 24 high, row 12 gives 0.5 and turns a red of
        // 90 and 50 into 70.
        const float t = static_cast<float>(y) / fh;
        const auto mix = [t](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
        };
        return Rgba { mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b),
            mix(top.a, bottom.a) };
    });
    return canvas.toImage();
}

// One piece of an eight-piece frame, 8 x 8 points: a gold band with a dark inner rim
// along the sides named, transparent elsewhere, so that edges stretch along their length.
engine::Image framePiece(int scale, bool top, bool bottom, bool left, bool right)
{
    const float s = static_cast<float>(scale);
    const float n = 8 * s;
    Canvas canvas(8 * scale, 8 * scale);
    // Draws one strip, from and to points in from the edge, along each requested side. Where two
    // requested sides meet, the strip is shortened by from, so the inner rim turns the corner
    // without running over the gold. In a top-left piece the dark top strip covers x 3 to 8 and y
    // 3 to 5; in a plain top piece it runs the full width from 0 to 8.
    const auto band = [&](float from, float to, Rgba color) {
        const auto rect = [&](float x0, float y0, float x1, float y1) {
            canvas.fillPolygon({ Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1) }, color);
        };
        if (top)
            rect(left ? from : 0, from, right ? n - from : n, to);
        if (bottom)
            rect(left ? from : 0, n - to, right ? n - from : n, n - from);
        if (left)
            rect(from, top ? from : 0, to, bottom ? n - from : n);
        if (right)
            rect(n - to, top ? from : 0, n - from, bottom ? n - from : n);
    };
    // Gold takes the outer three points and the dark rim the next two, which leaves the remaining
    // three transparent.
    band(0, 3 * s, Rgba { 232, 192, 84, 255 });
    band(3 * s, 5 * s, Rgba { 96, 70, 24, 255 });
    return canvas.toImage();
}

// A frame of the busy spinner: eight dots on a ring, the lit pair a quarter further on
// in each of the four frames.
engine::Image busyFrame(int scale, int frame)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(24 * scale, 24 * scale);
    const Vec2 centre(12 * s, 12 * s);
    for (int dot = 0; dot < 8; ++dot) {
        const float a = static_cast<float>(dot) * 45.0f * 3.14159265f / 180.0f;
        // Dots with the same remainder lie opposite each other. Frame 1 lights dots 1 and 5, and
        // the pair moves on by one dot, 45 degrees, per frame. After frame 3 has lit dots 3 and 7,
        // frame 0 carries on with 4 and 0, so four frames loop smoothly.
        const bool lit = dot % 4 == frame;
        // Adding 3 is a step back by one that never goes negative: frame 0 trails on dots 3 and 7.
        const bool trailing = dot % 4 == (frame + 3) % 4;
        const Rgba color = lit ? Rgba { 250, 236, 170, 255 }
            : trailing         ? Rgba { 200, 170, 100, 220 }
                               : Rgba { 120, 110, 90, 160 };
        canvas.fillCircle(
            centre + Vec2(std::cos(a), std::sin(a)) * (8.5f * s), (lit ? 2.6f : 2.0f) * s, color);
    }
    return canvas.toImage();
}

} // namespace

// Writes one sheet at scale 1 and two numbered sheets at any other scale. Frame names keep the
// unnumbered sheet name as their prefix in both cases, so a tile is called the same at every
// resolution.
bool writeTerrainSheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "core-ingame-5551-green";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!makeFolder(folder))
        return false;
    struct Tile {
        const char* name;
        engine::Image picture;
        int part; // numbered part at scale 2
    };
    // The names are bare pointers. Those taken from ground stay valid because that vector lives
    // until the function returns and is not changed after the loop that reads it.
    std::vector<Tile> tiles;
    tiles.push_back({ "open01.png", terrainTile(scale, Rgba { 104, 140, 64, 255 }, 28, 1), 0 });
    tiles.push_back({ "open63.png", terrainTile(scale, Rgba { 96, 132, 58, 255 }, 36, 2), 0 });
    tiles.push_back({ "water63.png", waterTile(scale), 1 });
    // Every other join mask of the map's ground; the water tiles go with the second part.
    std::vector<std::pair<std::string, engine::Image>> ground;
    addGreenGroundTiles(scale, ground);
    // Skips the three names already drawn above, since a second entry would put the same frame
    // name into the sheet twice. Pictures are moved out, so ground holds only usable names
    // afterwards. The rfind at position 0 is a prefix test that sends water tiles to part 1.
    for (auto& [name, picture] : ground)
        if (name != "open01.png" && name != "open63.png" && name != "water63.png")
            tiles.push_back({ name.c_str(), std::move(picture), name.rfind("water", 0) == 0 ? 1 : 0 });
    if (scale == 1) {
        SheetWriter writer(false);
        for (Tile& t : tiles)
            writer.add(sheet + "/" + t.name, std::move(t.picture));
        return writer.write(folder, sheet);
    }
    // High-definition art is split into numbered parts, as large sheets are.
    SheetWriter parts[2] = { SheetWriter(false), SheetWriter(false) };
    // The part number is used directly as an index, so it must be 0 or 1.
    for (Tile& t : tiles)
        parts[t.part].add(sheet + "/" + t.name, std::move(t.picture));
    return parts[0].write(folder, sheet + "0") && parts[1].write(folder, sheet + "1");
}

// Writes four frames at 0, 30, 60 and 90 degrees.
bool writeTankSheet(const std::string& resolutionFolder, int scale)
{
    const std::string folder = resolutionFolder + "tank/";
    if (!makeFolder(folder))
        return false;
    // Trimming is on here: each heading leaves a different empty border, and the offsets in the
    // list let a reader put the frames back round a common centre. The 90-degree frame is taller
    // than wide once trimmed and is therefore stored turned.
    SheetWriter writer(true);
    for (int i = 0; i < 4; ++i)
        writer.add(fmt::format("tank_move-0/{:04}.png", i), tankFrame(scale, 30.0f * static_cast<float>(i)));
    return writer.write(folder, "tank_move-0");
}

// The three states are separate image files rather than frames of a sheet. They share one size,
// and the chain stops at the first file that cannot be saved.
bool writeDefaultButtons(const std::string& resolutionFolder, int scale)
{
    const std::string folder = resolutionFolder + "Default/";
    if (!makeFolder(folder))
        return false;
    const Rgba rim { 60, 60, 60, 255 };
    return box(48, 32, scale, Rgba { 250, 250, 250, 255 }, Rgba { 200, 200, 200, 255 }, rim)
               .saveToPNG(folder + "Button_Normal.png")
        && box(48, 32, scale, Rgba { 170, 190, 220, 255 }, Rgba { 120, 140, 180, 255 }, rim)
               .saveToPNG(folder + "Button_Press.png")
        && box(
            48, 32, scale, Rgba { 150, 150, 150, 200 }, Rgba { 130, 130, 130, 200 }, Rgba { 90, 90, 90, 200 })
               .saveToPNG(folder + "Button_Disable.png");
}

bool writeWidgetSheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "ui-sample";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!makeFolder(folder))
        return false;
    const float s = static_cast<float>(scale);
    SheetWriter writer(false);
    // Puts the sheet name in front of each frame name, so the calls below give only the short one.
    const auto add = [&](const char* name, engine::Image picture) {
        writer.add(sheet + "/" + name, std::move(picture));
    };
    add("button-normal.png",
        box(64, 24, scale, { 90, 130, 70, 255 }, { 50, 90, 40, 255 }, { 20, 30, 15, 255 }));
    add("button-pressed.png",
        box(64, 24, scale, { 140, 180, 100, 255 }, { 90, 130, 60, 255 }, { 20, 30, 15, 255 }));
    add("button-disabled.png",
        box(64, 24, scale, { 120, 120, 120, 255 }, { 90, 90, 90, 255 }, { 40, 40, 40, 255 }));
    add("panel.png", box(24, 24, scale, { 60, 52, 40, 230 }, { 40, 34, 26, 230 }, { 200, 170, 110, 255 }));
    // Lists draw the highlight over the selected row's text: a light wash inside a gold rim
    // keeps the text readable.
    {
        Canvas highlight(16 * scale, 16 * scale);
        const float half = 8 * s;
        const float inner = 7 * s;
        const float corner = 4 * s;
        highlight.fillPolygon(roundedRect(0, 0, 16 * s, 16 * s, 5 * s), [&](int x, int y) {
            // Distance beyond a central square that reaches 3 points either way from the middle;
            // inside it the distance is 0. Pixels within 4 points of that square get the wash,
            // which makes a rounded area of half-width 7, and the rest become rim. At scale 1, in
            // the middle row, column 0 lies 4.5 away and is rim, while column 1 lies 3.5 away and
            // is wash. The added 0.5 measures from pixel centres.
            const float dx = std::max(std::abs(static_cast<float>(x) + 0.5f - half) - (inner - corner), 0.0f);
            const float dy = std::max(std::abs(static_cast<float>(y) + 0.5f - half) - (inner - corner), 0.0f);
            return dx * dx + dy * dy <= corner * corner ? Rgba { 220, 185, 70, 90 } : Rgba { 250, 220, 120, 220 };
        });
        add("highlight.png", highlight.toImage());
    }
    add("check-box.png",
        box(20, 20, scale, { 230, 230, 220, 255 }, { 190, 190, 180, 255 }, { 40, 40, 40, 255 }));
    add("check-box-selected.png",
        box(20, 20, scale, { 250, 240, 190, 255 }, { 220, 200, 140, 255 }, { 40, 40, 40, 255 }));
    {
        // Two strokes meeting at (9, 15) form a tick. The canvas is as large as the check-box
        // pictures, so the mark lines up when laid over one.
        Canvas cross(20 * scale, 20 * scale);
        cross.drawLine(Vec2(5, 10) * s, Vec2(9, 15) * s, 3 * s, Rgba { 30, 90, 30, 255 });
        cross.drawLine(Vec2(9, 15) * s, Vec2(16, 5) * s, 3 * s, Rgba { 30, 90, 30, 255 });
        add("check-cross.png", cross.toImage());
    }
    add("slider-bar.png",
        box(80, 8, scale, { 70, 70, 70, 255 }, { 110, 110, 110, 255 }, { 20, 20, 20, 255 }));
    add("slider-progress.png",
        box(80, 8, scale, { 220, 170, 60, 255 }, { 180, 120, 30, 255 }, { 20, 20, 20, 255 }));
    {
        Canvas ball(16 * scale, 16 * scale);
        // The dark disc shows round the lighter one as an outline 1.5 points wide.
        ball.fillCircle(Vec2(8, 8) * s, 7.5f * s, Rgba { 30, 30, 30, 255 });
        ball.fillCircle(Vec2(8, 8) * s, 6.0f * s, Rgba { 240, 240, 240, 255 });
        add("slider-ball.png", ball.toImage());
    }
    // The eight pieces of a frame, numbered as the border frames of the windows use them.
    const struct {
        // Listed row by row without a centre: top left, top, top right, left, right, bottom left,
        // bottom, bottom right. The index becomes the number in the frame name, so reordering the
        // rows swaps the pictures.
        bool top, bottom, left, right;
    } pieces[8] = { { true, false, true, false }, { true, false, false, false }, { true, false, false, true },
        { false, false, true, false }, { false, false, false, true }, { false, true, true, false },
        { false, true, false, false }, { false, true, false, true } };
    for (int i = 0; i < 8; ++i)
        add(fmt::format("frame{}.png", i).c_str(),
            framePiece(scale, pieces[i].top, pieces[i].bottom, pieces[i].left, pieces[i].right));
    // The army editor's separator lines are image files of their own: a line is stretched
    // by its texture rectangle, which a sheet frame cannot be.
    const auto line = [&](Rgba colour) {
        // A single flat colour fills the whole picture, so it looks the same however far it is
        // stretched.
        Canvas canvas(4 * scale, 2 * scale);
        canvas.fillPolygon({ { 0, 0 }, { 4 * s, 0 }, { 4 * s, 2 * s }, { 0, 2 * s } }, colour);
        return canvas.toImage();
    };
    // The two line files are written only once the sheet has been saved.
    return writer.write(folder, sheet) && line(Rgba { 200, 170, 110, 255 }).saveToPNG(folder + "army-line.png")
        && line(Rgba { 130, 150, 180, 255 }).saveToPNG(folder + "army-line-secondary.png");
}

bool writeBusySheet(const std::string& resolutionFolder, int scale)
{
    const std::string folder = resolutionFolder + "busy/";
    if (!makeFolder(folder))
        return false;
    // Untrimmed, so all four frames keep the same 24-point square and the ring stays in place
    // while it turns.
    SheetWriter writer(false);
    for (int i = 0; i < 4; ++i)
        writer.add(fmt::format("busy/{:04}.png", i), busyFrame(scale, i));
    return writer.write(folder, "busy");
}

} // namespace artgen
