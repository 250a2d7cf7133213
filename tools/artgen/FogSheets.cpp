// The fog of war's art: "core-ingame-alpha-fow" holds single-channel masks (coverage in
// red, drawn black at half opacity by the fog layer): "fow00" .. "fow62", the fog that
// reaches into a visible hex from the sides of its unseen neighbours (the number is the
// mask of the visible ones), "fow63" a whole unseen hex, and "fow63-04" / "fow63-16" the
// merged blocks of 2 x 2 and 4 x 4 unseen hexes, each centred on its block. The drifting
// fog of animated maps is "fog-drift" (near the visible area) and "fog-drift-far".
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

constexpr float PI = 3.14159265f;
// Rows of hexes lie three quarters of a tile apart; odd rows sit half a tile to the left.
constexpr float ROW_STEP = TILE_HEIGHT * 0.75f;

Vec2 fogCorner(int k, float w, float h)
{
    const Vec2 corners[6] = { { w * 0.5f, 0 }, { w, h * 0.25f }, { w, h * 0.75f }, { w * 0.5f, h },
        { 0, h * 0.75f }, { 0, h * 0.25f } };
    return corners[((k % 6) + 6) % 6];
}

// Side k of the picture's hex (between corners k and k + 1) faces neighbour direction k
// of the map; its bit in the masks is that of the other overlays.
uint32_t sideMaskBit(int side)
{
    return 1u << ((side + 2) % 6);
}

// Samples inside any of the hexes (centres in picture pixels, w x h each), 0 .. 16.
int hexCoverage(const std::vector<Vec2>& centres, float w, float h, int x, int y)
{
    int count = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
            for (const Vec2& c : centres) {
                const float dx = std::abs(px - c.x), dy = std::abs(py - c.y);
                // A pointy-topped hex: within the half width, and below the slanted sides.
                if (dx <= w * 0.5f && dy <= h * 0.5f - dx * (h * 0.25f) / (w * 0.5f)) {
                    ++count;
                    break;
                }
            }
        }
    return count;
}

engine::Image maskImage(int width, int height, const std::vector<uint8_t>& coverage)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height) * 4, 0);
    for (size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4] = coverage[i];
        rgba[i * 4 + 3] = 255;
    }
    return engine::Image(width, height, std::move(rgba));
}

// One hex: the fog of every unseen side fades from full on the side to nothing a little
// past the centre; 63 covers the whole hex.
engine::Image fogTile(int scale, uint32_t visibleMask)
{
    const int width = TILE_WIDTH * scale, height = TILE_HEIGHT * scale;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Vec2 centre(w * 0.5f, h * 0.5f);
    std::vector<uint8_t> coverage(static_cast<size_t>(width * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int inside = hexCoverage({ centre }, w, h, x, y);
            if (inside == 0)
                continue;
            float fog = 0.0f;
            if (visibleMask == 63) {
                fog = 1.0f;
            } else {
                const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                for (int side = 0; side < 6; ++side) {
                    if (visibleMask & sideMaskBit(side))
                        continue;
                    const Vec2 mid = (fogCorner(side, w, h) + fogCorner(side + 1, w, h)) * 0.5f;
                    const Vec2 toSide = mid - centre;
                    const float along = ((p.x - centre.x) * toSide.x + (p.y - centre.y) * toSide.y)
                        / (toSide.x * toSide.x + toSide.y * toSide.y);
                    // Smooth from nothing at 0.2 of the way to full on the side.
                    const float t = std::clamp((along - 0.2f) / 0.8f, 0.0f, 1.0f);
                    fog = std::max(fog, t * t * (3.0f - 2.0f * t));
                }
            }
            coverage[static_cast<size_t>(y * width + x)]
                = static_cast<uint8_t>(fog * static_cast<float>(inside) * 255.0f / 16.0f + 0.5f);
        }
    return maskImage(width, height, coverage);
}

// A block of size x size unseen hexes, centred on the mean of their centres.
engine::Image fogBlock(int scale, int size)
{
    const float s = static_cast<float>(scale);
    const float w = TILE_WIDTH * s, h = TILE_HEIGHT * s;
    std::vector<Vec2> centres;
    Vec2 mean(0, 0);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            // Map y grows upwards, picture y downwards.
            const Vec2 c(static_cast<float>(column) * w - (row % 2 ? w * 0.5f : 0.0f),
                -static_cast<float>(row) * ROW_STEP * s);
            centres.push_back(c);
            mean = mean + c;
        }
    mean = mean * (1.0f / static_cast<float>(centres.size()));
    float reachX = 0, reachY = 0;
    for (Vec2& c : centres) {
        c = c - mean;
        reachX = std::max(reachX, std::abs(c.x) + w * 0.5f);
        reachY = std::max(reachY, std::abs(c.y) + h * 0.5f);
    }
    const int width = static_cast<int>(std::ceil(reachX)) * 2, height = static_cast<int>(std::ceil(reachY)) * 2;
    for (Vec2& c : centres)
        c = c + Vec2(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    std::vector<uint8_t> coverage(static_cast<size_t>(width * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            coverage[static_cast<size_t>(y * width + x)]
                = static_cast<uint8_t>(hexCoverage(centres, w, h, x, y) * 255 / 16);
    return maskImage(width, height, coverage);
}

// One frame of drifting fog: soft dark blobs circling slowly, reaching past the hex so
// that neighbouring cells merge. Drawn at half size (the layer doubles it).
engine::Image driftFrame(int scale, int frame, int frames, bool far)
{
    const int width = 44 * scale, height = 40 * scale;
    const float s = static_cast<float>(scale);
    const float t = static_cast<float>(frame) / static_cast<float>(frames);
    const float peak = far ? 200.0f : 150.0f;
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height) * 4, 0);
    const Vec2 centre(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float density = 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float angle = 2.0f * PI * (t + static_cast<float>(k) / 3.0f);
                const Vec2 blob = centre + Vec2(std::cos(angle) * 5.0f * s, std::sin(angle) * 3.0f * s);
                const Vec2 d = p - blob;
                const float r = std::sqrt(d.x * d.x + d.y * d.y) / (14.0f * s);
                density += std::max(0.0f, 1.0f - r * r) * 0.5f;
            }
            // The whole cell fades out towards its rim.
            const Vec2 e = p - centre;
            const float rim = std::sqrt(e.x * e.x / (centre.x * centre.x) + e.y * e.y / (centre.y * centre.y));
            density = std::min(1.0f, density) * std::clamp((1.0f - rim) * 2.5f, 0.0f, 1.0f);
            uint8_t* out = &rgba[static_cast<size_t>(y * width + x) * 4];
            out[0] = far ? 18 : 34;
            out[1] = far ? 22 : 40;
            out[2] = far ? 30 : 52;
            out[3] = static_cast<uint8_t>(density * peak + 0.5f);
        }
    return engine::Image(width, height, std::move(rgba));
}

bool writeDrift(const std::string& resolutionFolder, const std::string& name, int scale, bool far)
{
    const std::string folder = resolutionFolder + name + "/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    SheetWriter writer(false);
    for (int i = 0; i < FOG_DRIFT_FRAMES; ++i)
        writer.add(fmt::format("{}/{:04}.png", name, i), driftFrame(scale, i, FOG_DRIFT_FRAMES, far));
    return writer.write(folder, name);
}

} // namespace

bool writeFogSheets(const std::string& resolutionFolder, int scale)
{
    SheetWriter fog(false);
    for (uint32_t mask = 0; mask < 64; ++mask)
        fog.add(fmt::format("core-ingame-alpha-fow/fow{:02}.png", mask), fogTile(scale, mask));
    fog.add("core-ingame-alpha-fow/fow63-04.png", fogBlock(scale, 2));
    fog.add("core-ingame-alpha-fow/fow63-16.png", fogBlock(scale, 4));
    return engine::FileUtils::createDirectory(resolutionFolder) && fog.write(resolutionFolder, "core-ingame-alpha-fow")
        && writeDrift(resolutionFolder, "fog-drift", scale, false)
        && writeDrift(resolutionFolder, "fog-drift-far", scale, true);
}

} // namespace artgen
