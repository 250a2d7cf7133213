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

// Corner k of the tile's hex in image coordinates (y down), from the top clockwise; side
// d lies between corners d and d + 1.
Vec2 overlayCorner(int k, float w, float h)
{
    const Vec2 corners[6] = { { w * 0.5f, 0 }, { w, h * 0.25f }, { w, h * 0.75f }, { w * 0.5f, h },
        { 0, h * 0.75f }, { 0, h * 0.25f } };
    return corners[((k % 6) + 6) % 6];
}

uint32_t overlayMaskBit(int side)
{
    return 1u << ((side + 2) % 6);
}

std::vector<Vec2> overlayHex(float w, float h, float inset)
{
    const Vec2 centre(w * 0.5f, h * 0.5f);
    std::vector<Vec2> points;
    for (int k = 0; k < 6; ++k) {
        const Vec2 c = overlayCorner(k, w, h);
        points.push_back(centre + (c - centre) * inset);
    }
    return points;
}

// A single-channel mask: the red channel holds what the canvas covered.
engine::Image toMask(const Canvas& canvas)
{
    engine::Image image = canvas.toImage();
    std::vector<uint8_t>& data = image.getData();
    for (size_t i = 0; i + 3 < data.size(); i += 4) {
        data[i] = data[i + 3];
        data[i + 1] = 0;
        data[i + 2] = 0;
        data[i + 3] = 255;
    }
    return image;
}

constexpr Rgba kFull { 255, 255, 255, 255 };

// The hex filled at `fill` coverage with a full rim; `pattern` 1 hatches the fill (moves
// that end the unit's fire), 2 adds chevrons (charges).
engine::Image highlightMask(int scale, uint8_t fill, int pattern)
{
    const float s = static_cast<float>(scale);
    const float w = static_cast<float>(TILE_WIDTH * scale), h = static_cast<float>(TILE_HEIGHT * scale);
    Canvas canvas(TILE_WIDTH * scale, TILE_HEIGHT * scale);
    const std::vector<Vec2> inner = overlayHex(w, h, 0.9f);
    if (pattern == 1) {
        // Stripes inside the hex only, over a fainter fill.
        canvas.fillPolygon(inner, Rgba { 255, 255, 255, static_cast<uint8_t>(fill / 2) });
        for (float x = -h; x < w + h; x += 8.0f * s)
            for (float t = 0.0f; t < 1.0f; t += 0.02f) {
                const Vec2 p(x + h * t, h * (1.0f - t));
                if (insidePolygon(inner, p.x, p.y))
                    canvas.fillCircle(p, 1.2f * s, Rgba { 255, 255, 255, fill });
            }
    } else {
        canvas.fillPolygon(inner, Rgba { 255, 255, 255, fill });
    }
    if (pattern == 2) {
        const Vec2 c(w * 0.5f, h * 0.5f);
        for (float dy : { -6.0f, 2.0f })
            canvas.fillPolygon({ c + Vec2(-9 * s, dy * s + 6 * s), c + Vec2(0, dy * s),
                                   c + Vec2(9 * s, dy * s + 6 * s), c + Vec2(9 * s, dy * s + 9 * s),
                                   c + Vec2(0, dy * s + 3 * s), c + Vec2(-9 * s, dy * s + 9 * s) },
                kFull);
    }
    for (int k = 0; k < 6; ++k)
        canvas.drawLine(overlayCorner(k, w, h) + (Vec2(w * 0.5f, h * 0.5f) - overlayCorner(k, w, h)) * 0.08f,
            overlayCorner(k + 1, w, h) + (Vec2(w * 0.5f, h * 0.5f) - overlayCorner(k + 1, w, h)) * 0.08f,
            2.0f * s, kFull);
    return toMask(canvas);
}

// The outline tile of an inside mask: a band along each side whose neighbour is outside.
engine::Image outlineMask(int scale, uint32_t inside)
{
    const float s = static_cast<float>(scale);
    const float w = static_cast<float>(TILE_WIDTH * scale), h = static_cast<float>(TILE_HEIGHT * scale);
    Canvas canvas(TILE_WIDTH * scale, TILE_HEIGHT * scale);
    const Vec2 centre(w * 0.5f, h * 0.5f);
    for (int d = 0; d < 6; ++d) {
        if (inside & overlayMaskBit(d))
            continue;
        const Vec2 a = overlayCorner(d, w, h), b = overlayCorner(d + 1, w, h);
        canvas.drawLine(a + (centre - a) * 0.06f, b + (centre - b) * 0.06f, 3.0f * s, kFull);
    }
    return toMask(canvas);
}

// The arrow towards units off screen, pointing up, 32 x 32.
engine::Image arrowMask(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(32 * scale, 32 * scale);
    canvas.fillPolygon({ { 16 * s, 1 * s }, { 30 * s, 17 * s }, { 21 * s, 17 * s }, { 21 * s, 31 * s },
                           { 11 * s, 31 * s }, { 11 * s, 17 * s }, { 2 * s, 17 * s } },
        kFull);
    return toMask(canvas);
}

// The movement path's pieces are drawn on a regular hex (64 wide), so that turning them by
// sixths of a circle before the map's flattening keeps them on the hex; side k is the side of
// neighbour direction k (0 north-east, then clockwise), a piece at rotation 0 enters by side 0.
constexpr int kPathTileWidth = 64;
constexpr int kPathTileHeight = 74;

Vec2 pathSideMidpoint(int side, float w, float h)
{
    return (overlayCorner(side, w, h) + overlayCorner(side + 1, w, h)) * 0.5f;
}

// One piece of the path: a band from side `from` through the centre to side `to` (-1: it
// ends at the centre with a round cap), with an arrow head on side `to` when `head` is set.
// `outline` draws the wider black piece that lies under the white one.
engine::Image pathPiece(int scale, int from, int to, bool head, bool outline)
{
    const float s = static_cast<float>(scale);
    const float w = static_cast<float>(kPathTileWidth * scale), h = static_cast<float>(kPathTileHeight * scale);
    Canvas canvas(kPathTileWidth * scale, kPathTileHeight * scale);
    const Vec2 centre(w * 0.5f, h * 0.5f);
    const float band = (outline ? 12.0f : 7.0f) * s;
    const Vec2 start = pathSideMidpoint(from, w, h);
    Vec2 end = to < 0 ? centre : pathSideMidpoint(to, w, h);
    Vec2 towards = end - centre;
    const float reach = std::sqrt(towards.x * towards.x + towards.y * towards.y);
    if (head && reach > 0.0f) {
        // The band stops short of the side, where the head's base lies.
        towards = towards * (1.0f / reach);
        end = end - towards * (12.0f * s);
    }
    // A quadratic curve through the centre's pull: straight when the sides face each other.
    Vec2 last = start;
    for (int i = 1; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24.0f;
        const float u = 1.0f - t;
        const Vec2 p = start * (u * u) + centre * (2.0f * u * t) + end * (t * t);
        canvas.drawLine(last, p, band, kFull);
        canvas.fillCircle(p, band * 0.5f, kFull);
        last = p;
    }
    if (to < 0)
        canvas.fillCircle(centre, band * (outline ? 0.9f : 0.85f), kFull);
    if (head && reach > 0.0f) {
        const Vec2 across(-towards.y, towards.x);
        const float half = (outline ? 13.0f : 10.0f) * s;
        const Vec2 tip = pathSideMidpoint(to, w, h) + towards * ((outline ? 1.0f : -1.5f) * s);
        const Vec2 base = end - towards * ((outline ? 2.0f : 0.0f) * s);
        canvas.fillPolygon({ base + across * half, tip, base - across * half }, kFull);
    }
    return toMask(canvas);
}

// The pieces named by the path layer: "0" straight, "1" gentle turn, "2" sharp turn, "3"
// start, "4" straight head, "5" turning head and "5-f" its mirror, each with its black "t".
void addPathArrowPieces(SheetWriter& sheet, int scale)
{
    struct Piece {
        const char* white;
        const char* black;
        int from;
        int to;
        bool head;
    };
    for (const Piece& p : { Piece { "0", "0t", 0, 3, false }, Piece { "1", "1t", 0, 2, false },
             Piece { "2", "2t", 0, 1, false }, Piece { "3", "3t", 0, -1, false }, Piece { "4", "4t", 0, 3, true },
             Piece { "5", "5t", 2, 0, true }, Piece { "5-f", "5t-f", 3, 5, true } }) {
        sheet.add(fmt::format("core-ingame-alpha/arrow{}.png", p.white), pathPiece(scale, p.from, p.to, p.head, false));
        sheet.add(fmt::format("core-ingame-alpha/arrow{}.png", p.black), pathPiece(scale, p.from, p.to, p.head, true));
    }
}

// The height of the ground under a hex's mask for a not-lower mask: full on the hex's own
// level, falling to nothing towards each lower neighbour's side over the outer half.
engine::Image heightMask(int scale, uint32_t notLower)
{
    const float w = static_cast<float>(TILE_WIDTH * scale), h = static_cast<float>(TILE_HEIGHT * scale);
    const Vec2 centre(w * 0.5f, h * 0.5f);
    std::vector<uint8_t> rgba(static_cast<size_t>(TILE_WIDTH * scale * TILE_HEIGHT * scale) * 4, 0);
    for (int y = 0; y < TILE_HEIGHT * scale; ++y)
        for (int x = 0; x < TILE_WIDTH * scale; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float height = 1.0f;
            for (int d = 0; d < 6; ++d) {
                if (notLower & overlayMaskBit(d))
                    continue;
                // How far towards side d the point lies: 0 at the centre, 1 on the side.
                const Vec2 a = overlayCorner(d, w, h), b = overlayCorner(d + 1, w, h);
                const Vec2 mid = (a + b) * 0.5f;
                const Vec2 toSide = mid - centre;
                const float along = ((p.x - centre.x) * toSide.x + (p.y - centre.y) * toSide.y)
                    / (toSide.x * toSide.x + toSide.y * toSide.y);
                const float level = std::clamp((1.0f - along) * 2.0f, 0.0f, 1.0f);
                height = std::min(height, level);
            }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(TILE_WIDTH * scale)
                                     + static_cast<size_t>(x))
                * 4];
            out[0] = static_cast<uint8_t>(height * 255.0f + 0.5f);
            out[3] = 255;
        }
    return engine::Image(TILE_WIDTH * scale, TILE_HEIGHT * scale, std::move(rgba));
}

bool writeOverlaySheetFile(SheetWriter& writer, const std::string& folder, const std::string& base)
{
    return engine::FileUtils::createDirectory(folder) && writer.write(folder, base);
}

} // namespace

bool writeMapOverlaySheets(const std::string& resolutionFolder, int scale)
{
    SheetWriter alpha(false);
    alpha.add("core-ingame-alpha/hex-highlight.png", highlightMask(scale, 90, 0));
    alpha.add("core-ingame-alpha/hex-highlight-no-shoot.png", highlightMask(scale, 120, 1));
    alpha.add("core-ingame-alpha/hex-highlight-charge.png", highlightMask(scale, 80, 2));
    for (uint32_t mask = 0; mask < 63; ++mask)
        alpha.add(fmt::format("core-ingame-alpha/outline{:02}.png", mask), outlineMask(scale, mask));
    alpha.add("core-ingame-alpha/off-screen-unit-arrow.png", arrowMask(scale));
    addPathArrowPieces(alpha, scale);
    SheetWriter heights(false);
    for (uint32_t mask = 0; mask < 64; ++mask)
        heights.add(fmt::format("core-ingame-alpha-height/height{:02}.png", mask), heightMask(scale, mask));
    return writeOverlaySheetFile(alpha, resolutionFolder, "core-ingame-alpha")
        && writeOverlaySheetFile(heights, resolutionFolder, "core-ingame-alpha-height");
}

engine::Image radarDot(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(12 * scale, 12 * scale);
    canvas.fillCircle(Vec2(6 * s, 6 * s), 5.5f * s, Rgba { 40, 90, 40, 255 });
    canvas.fillCircle(Vec2(6 * s, 6 * s), 3.5f * s, Rgba { 120, 255, 120, 255 });
    return canvas.toImage();
}

} // namespace artgen
