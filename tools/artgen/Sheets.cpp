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
    canvas.fillPolygon(outline, [&](int x, int y) {
        // Grain at the scale-1 grid, so SD and HD look alike.
        const int n = Canvas::noise(x / scale, y / scale, seed) * grain / 255 - grain / 2;
        const auto channel = [n](int c) { return static_cast<uint8_t>(std::clamp(c + n, 0, 255)); };
        return Rgba { channel(base.r), channel(base.g), channel(base.b), 255 };
    });
    return canvas.toImage();
}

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

engine::Image tankFrame(int scale, float degrees)
{
    const float s = static_cast<float>(scale);
    const int size = 48 * scale;
    Canvas canvas(size, size);
    const float a = degrees * 3.14159265f / 180.0f;
    const Vec2 centre(size * 0.5f, size * 0.5f);
    // Facing along +x at 0 degrees, turning clockwise on the screen (y down).
    const Vec2 along(std::cos(a), std::sin(a));
    const Vec2 across(-along.y, along.x);
    const auto corner = [&](float f, float c) { return centre + along * (f * s) + across * (c * s); };
    canvas.fillPolygon(
        { corner(-15, -10), corner(15, -10), corner(15, 10), corner(-15, 10) }, Rgba { 40, 44, 30, 255 });
    canvas.fillPolygon(
        { corner(-14, -8), corner(14, -8), corner(14, 8), corner(-14, 8) }, Rgba { 92, 104, 60, 255 });
    canvas.drawLine(centre, centre + along * (20 * s), 2.5f * s, Rgba { 50, 56, 36, 255 });
    canvas.fillCircle(centre, 6.5f * s, Rgba { 70, 80, 46, 255 });
    return canvas.toImage();
}

bool makeFolder(const std::string& folder)
{
    return engine::FileUtils::createDirectory(folder);
}

} // namespace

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
    std::vector<Tile> tiles;
    tiles.push_back({ "open01.png", terrainTile(scale, Rgba { 104, 140, 64, 255 }, 28, 1), 0 });
    tiles.push_back({ "open63.png", terrainTile(scale, Rgba { 96, 132, 58, 255 }, 36, 2), 0 });
    tiles.push_back({ "water63.png", waterTile(scale), 1 });
    if (scale == 1) {
        SheetWriter writer(false);
        for (Tile& t : tiles)
            writer.add(sheet + "/" + t.name, std::move(t.picture));
        return writer.write(folder, sheet);
    }
    // High-definition art is split into numbered parts, as large sheets are.
    SheetWriter parts[2] = { SheetWriter(false), SheetWriter(false) };
    for (Tile& t : tiles)
        parts[t.part].add(sheet + "/" + t.name, std::move(t.picture));
    return parts[0].write(folder, sheet + "0") && parts[1].write(folder, sheet + "1");
}

bool writeTankSheet(const std::string& resolutionFolder, int scale)
{
    const std::string folder = resolutionFolder + "tank/";
    if (!makeFolder(folder))
        return false;
    SheetWriter writer(true);
    for (int i = 0; i < 4; ++i)
        writer.add(fmt::format("tank_move-0/{:04}.png", i), tankFrame(scale, 30.0f * static_cast<float>(i)));
    return writer.write(folder, "tank_move-0");
}

} // namespace artgen
