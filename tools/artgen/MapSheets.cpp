// The drawn map's art: the green ground tiles for every join mask, the overlays and
// hex-side pieces, streams, trees, the statics' levels, the minefield and the marker,
// the windmill's sails and the house's chimney smoke. Pictures are simple on purpose:
// flat colours with darker rims where a tile does not join its neighbour, so a map
// shows its structure.
#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"
#include "engine/FileUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

constexpr float kPi = 3.14159265f;

// Corner k of the tile's hex in image coordinates (y down), from the top clockwise.
Vec2 tileCorner(int k, float w, float h)
{
    const Vec2 corners[6] = { { w * 0.5f, 0 }, { w, h * 0.25f }, { w, h * 0.75f }, { w * 0.5f, h },
        { 0, h * 0.75f }, { 0, h * 0.25f } };
    return corners[((k % 6) + 6) % 6];
}

// The bit of side d in a six-side join mask.
uint32_t maskBit(int side)
{
    return 1u << ((side + 2) % 6);
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 ab = b - a;
    const float t
        = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

uint8_t clampChannel(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Coverage (0..16) of the hex and the distance (scale-1 pixels) to each side's line for
// every pixel of a tile, computed once per scale: every ground tile reads them.
struct HexCoverage {
    int w = 0, h = 0;
    std::vector<uint8_t> coverage;
    std::vector<std::array<float, 6>> sideDistance;
};

const HexCoverage& hexCoverage(int scale)
{
    static HexCoverage cache[3];
    HexCoverage& c = cache[scale];
    if (c.w)
        return c;
    c.w = TILE_WIDTH * scale;
    c.h = TILE_HEIGHT * scale;
    const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
    std::vector<Vec2> outline;
    for (int k = 0; k < 6; ++k)
        outline.push_back(tileCorner(k, w, h));
    c.coverage.resize(static_cast<size_t>(c.w) * c.h);
    c.sideDistance.resize(c.coverage.size());
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    n += insidePolygon(outline, static_cast<float>(x) + (sx + 0.5f) / 4,
                        static_cast<float>(y) + (sy + 0.5f) / 4);
            const size_t i = static_cast<size_t>(y) * c.w + x;
            c.coverage[i] = static_cast<uint8_t>(n);
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            for (int side = 0; side < 6; ++side)
                c.sideDistance[i][static_cast<size_t>(side)]
                    = distanceToSegment(p, tileCorner(side, w, h), tileCorner(side + 1, w, h))
                    / static_cast<float>(scale);
        }
    return c;
}

// A ground tile: the hex in a base colour with grain; sides whose bit is clear in
// `joins` get a darker rim, and sides in `slopes` a band falling away.
engine::Image groundTile(int scale, Rgba base, int seed, uint32_t joins, uint32_t slopes, int stripes)
{
    const HexCoverage& hex = hexCoverage(scale);
    // The side distances were measured once per scale.
    std::vector<uint8_t> pixels(static_cast<size_t>(hex.w) * hex.h * 4, 0);
    for (int y = 0; y < hex.h; ++y)
        for (int x = 0; x < hex.w; ++x) {
            const int cover = hex.coverage[static_cast<size_t>(y) * hex.w + x];
            if (!cover)
                continue;
            int shade = Canvas::noise(x / scale, y / scale, seed) * 24 / 255 - 12;
            if (stripes && ((x / scale + stripes * (y / scale)) / 4) % 2 == 0)
                shade -= 14;
            const std::array<float, 6>& distance = hex.sideDistance[static_cast<size_t>(y) * hex.w + x];
            for (int side = 0; side < 6; ++side) {
                const float d = distance[static_cast<size_t>(side)];
                if (!(joins & maskBit(side)) && d < 2.5f)
                    shade -= 34;
                if (slopes & maskBit(side) && d < 10.0f)
                    shade -= static_cast<int>((10.0f - d) * 3.0f);
            }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * hex.w + x) * 4];
            out[0] = clampChannel(base.r + shade);
            out[1] = clampChannel(base.g + shade);
            out[2] = clampChannel(base.b + shade);
            out[3] = static_cast<uint8_t>(cover * 255 / 16);
        }
    return engine::Image(hex.w, hex.h, std::move(pixels));
}

// A picture of the tile's size with lines from the centre to the midpoint of each side
// in the mask (roads and railways over the whole hex).
engine::Image pathOverlay(int scale, uint32_t mask, float width, Rgba colour, bool ties)
{
    const float w = static_cast<float>(TILE_WIDTH * scale), h = static_cast<float>(TILE_HEIGHT * scale);
    const float s = static_cast<float>(scale);
    Canvas canvas(TILE_WIDTH * scale, TILE_HEIGHT * scale);
    const Vec2 centre(w * 0.5f, h * 0.5f);
    for (int side = 0; side < 6; ++side) {
        if (!(mask & maskBit(side)))
            continue;
        const Vec2 mid = (tileCorner(side, w, h) + tileCorner(side + 1, w, h)) * 0.5f;
        if (ties)
            for (int i = 1; i < 6; ++i) {
                const Vec2 at = centre + (mid - centre) * (static_cast<float>(i) / 6.0f);
                const Vec2 d = (mid - centre) / (mid - centre).length();
                const Vec2 n(-d.y, d.x);
                canvas.drawLine(at - n * (4 * s), at + n * (4 * s), 1.5f * s, Rgba { 70, 50, 30, 255 });
            }
        canvas.drawLine(centre, mid, width * s, colour);
    }
    canvas.fillCircle(centre, width * 0.5f * s, colour);
    return canvas.toImage();
}

// A piece along one side of the hex, drawn on a tile-sized picture so that it sits
// where the side is when placed at the side's midpoint (the frame's centre).
engine::Image sidePiece(
    int scale, int side, float width, Rgba colour, bool dashed, float extendStart, float extendEnd)
{
    const float w = static_cast<float>(TILE_WIDTH * scale), h = static_cast<float>(TILE_HEIGHT * scale);
    const float s = static_cast<float>(scale);
    Canvas canvas(TILE_WIDTH * scale, TILE_HEIGHT * scale);
    Vec2 a = tileCorner(side, w, h), b = tileCorner(side + 1, w, h);
    const Vec2 mid = (a + b) * 0.5f;
    const Vec2 centre(w * 0.5f, h * 0.5f);
    // Centred on the frame: the placement puts the frame's centre on the side's midpoint.
    a = a - mid + centre;
    b = b - mid + centre;
    const Vec2 d = (b - a) / (b - a).length();
    a = a + d * (2 * s - extendStart * 2 * s);
    b = b - d * (2 * s - extendEnd * 2 * s);
    if (!dashed) {
        canvas.drawLine(a, b, width * s, colour);
        return canvas.toImage();
    }
    const float length = (b - a).length();
    for (float t = 0; t < length; t += 6 * s)
        canvas.drawLine(a + d * t, a + d * std::min(length, t + 4 * s), width * s, colour);
    return canvas.toImage();
}

// A stream piece: corner pieces are pools at corner i, straight pieces a band along side i.
engine::Image streamPiece(int scale, int corner, bool straight, float width)
{
    const float w = static_cast<float>(TILE_WIDTH * scale), h = static_cast<float>(TILE_HEIGHT * scale);
    const float s = static_cast<float>(scale);
    Canvas canvas(TILE_WIDTH * scale, TILE_HEIGHT * scale);
    const Rgba water { 60, 110, 190, 255 };
    if (straight)
        canvas.drawLine(tileCorner(corner, w, h), tileCorner(corner + 1, w, h), width * s, water);
    else
        canvas.fillCircle(tileCorner(corner, w, h), width * 0.5f * s, water);
    return canvas.toImage();
}

// A wall piece at a corner: half sides from the corner's centre along the edges in the code.
engine::Image wallCorner(int scale, int code, bool top)
{
    const float s = static_cast<float>(scale);
    const int size = 48 * scale;
    Canvas canvas(size, size);
    const Vec2 centre(size * 0.5f, size * 0.5f);
    const float half = 16 * s;
    const Rgba stone { 150, 145, 135, 255 };
    // Edge directions at the top corner (up, down-right, down-left) and at the bottom one.
    const Vec2 up(0, -1), down(0, 1);
    const Vec2 downRight(0.866f, 0.5f), downLeft(-0.866f, 0.5f), upRight(0.866f, -0.5f),
        upLeft(-0.866f, -0.5f);
    const int bits = top ? code - 64 : code;
    const Vec2 dirs[3] = { top ? up : upRight, top ? downRight : down, top ? downLeft : upLeft };
    for (int edge = 0; edge < 3; ++edge)
        if (bits & (3 << (2 * edge)))
            canvas.drawLine(centre, centre + dirs[edge] * half, 4 * s, stone);
    canvas.fillCircle(centre, 2.5f * s, stone);
    return canvas.toImage();
}

engine::Image tree(int scale, Rgba crown, float radius, bool conifer, int seed)
{
    const float s = static_cast<float>(scale);
    const int size = 24 * scale;
    Canvas canvas(size, size);
    const Vec2 base(size * 0.5f, size * 0.8f);
    canvas.drawLine(base, base - Vec2(0, 6 * s), 2 * s, Rgba { 90, 60, 30, 255 });
    if (conifer) {
        canvas.fillPolygon({ base - Vec2(radius * s, 4 * s), base - Vec2(0, (4 + radius * 2.4f) * s),
                               base + Vec2(radius * s, -4 * s) },
            crown);
    } else {
        const Vec2 centre = base - Vec2(0, (5 + radius) * s);
        canvas.fillCircle(centre, radius * s, crown);
        canvas.fillCircle(centre + Vec2((seed % 3 - 1) * 2 * s, -2 * s), radius * 0.5f * s,
            Rgba { clampChannel(crown.r + 30), clampChannel(crown.g + 30), clampChannel(crown.b + 20), 255 });
    }
    return canvas.toImage();
}

engine::Image block(int scale, int w, int h, Rgba fill, Rgba rim)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(w * scale, h * scale);
    canvas.fillPolygon({ { 0, 0 }, { w * s, 0 }, { w * s, h * s }, { 0, h * s } }, rim);
    canvas.fillPolygon(
        { { s, s }, { (w - 1) * s, s }, { (w - 1) * s, (h - 1) * s }, { s, (h - 1) * s } }, fill);
    return canvas.toImage();
}

engine::Image roof(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(32 * scale, 28 * scale);
    canvas.fillPolygon(
        { { 2 * s, 14 * s }, { 16 * s, 2 * s }, { 30 * s, 14 * s }, { 30 * s, 26 * s }, { 2 * s, 26 * s } },
        Rgba { 70, 40, 30, 255 });
    canvas.fillPolygon(
        { { 4 * s, 14 * s }, { 16 * s, 4 * s }, { 28 * s, 14 * s }, { 28 * s, 24 * s }, { 4 * s, 24 * s } },
        Rgba { 176, 70, 50, 255 });
    return canvas.toImage();
}

engine::Image minefield(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(40 * scale, 30 * scale);
    for (int i = 0; i < 7; ++i) {
        const Vec2 at((6 + (i * 13) % 28) * s, (6 + (i * 7) % 18) * s);
        canvas.fillCircle(at, 3 * s, Rgba { 40, 40, 36, 255 });
        canvas.fillCircle(at, 1.2f * s, Rgba { 200, 60, 40, 255 });
    }
    return canvas.toImage();
}

engine::Image flag(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(20 * scale, 30 * scale);
    canvas.drawLine(Vec2(4 * s, 29 * s), Vec2(4 * s, 2 * s), 1.5f * s, Rgba { 60, 50, 40, 255 });
    canvas.fillPolygon(
        { { 5 * s, 2 * s }, { 18 * s, 6 * s }, { 5 * s, 11 * s } }, Rgba { 220, 200, 40, 255 });
    return canvas.toImage();
}

engine::Image sails(int scale, int frame, int frames)
{
    const float s = static_cast<float>(scale);
    const int size = 40 * scale;
    Canvas canvas(size, size);
    const Vec2 centre(size * 0.5f, size * 0.5f);
    for (int arm = 0; arm < 4; ++arm) {
        const float a = (static_cast<float>(arm) / 4 + static_cast<float>(frame) / (4.0f * frames)) * 2 * kPi;
        const Vec2 d(std::cos(a), std::sin(a));
        canvas.drawLine(centre, centre + d * (18 * s), 3 * s, Rgba { 230, 225, 210, 255 });
    }
    canvas.fillCircle(centre, 2.5f * s, Rgba { 80, 60, 40, 255 });
    return canvas.toImage();
}

// The house's chimney and its smoke, one frame of a loop: three puffs rise from the
// chimney and drift off, growing and fading. Centred where the roof is centred, with
// the roof's 28 rows in the middle of the 56, so the chimney stands on the roof's slope.
engine::Image chimneySmoke(int scale, int frame, int frames)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(32 * scale, 56 * scale);
    canvas.fillPolygon({ { 21 * s, 19 * s }, { 25 * s, 19 * s }, { 25 * s, 26 * s }, { 21 * s, 24 * s } },
        Rgba { 90, 60, 50, 255 });
    for (int puff = 0; puff < 3; ++puff) {
        const float t
            = (static_cast<float>(puff) + static_cast<float>(frame) / static_cast<float>(frames)) / 3;
        const Vec2 at((23 + 6 * t) * s, (17 - 15 * t) * s);
        const auto alpha = static_cast<uint8_t>(200 - 160 * t);
        canvas.fillCircle(at, (1.5f + 3.5f * t) * s, Rgba { 200, 200, 205, alpha });
    }
    return canvas.toImage();
}

// A hills tile: the ground tile raised by one level (`rise` pixels at scale 1) over a
// slope face down to the level of its anchor, so that a hill's plateau stands above
// the hexes around it. The picture keeps the hex centred: `rise` rows of air on top.
engine::Image hillsTile(int scale, Rgba base, uint32_t notLower, int rise)
{
    const engine::Image top = groundTile(scale, base, 4, 63, 63 & ~notLower, 0);
    const int w = top.getWidth(), h = top.getHeight(), r = rise * scale;
    Canvas canvas(w, h + 2 * r);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h), fr = static_cast<float>(r);
    const Vec2 down(0, fr);
    canvas.fillPolygon({ tileCorner(1, fw, fh), tileCorner(2, fw, fh) + down, tileCorner(3, fw, fh) + down,
                           tileCorner(4, fw, fh) + down, tileCorner(5, fw, fh) },
        Rgba { clampChannel(base.r - 50), clampChannel(base.g - 50), clampChannel(base.b - 40), 255 });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &top.getData()[(static_cast<size_t>(y) * w + x) * 4];
            if (p[3])
                canvas.blend(x, y, Rgba { p[0], p[1], p[2], 255 }, (p[3] * 16 + 127) / 255);
        }
    return canvas.toImage();
}

bool writeParts(const std::string& folder, const std::string& sheet,
    std::vector<std::pair<std::string, engine::Image>>& tiles, int scale, bool trim)
{
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    SheetWriter writer(trim);
    for (auto& [name, picture] : tiles)
        writer.add(name, std::move(picture));
    (void)scale;
    return writer.write(folder, sheet);
}

} // namespace

void addGreenGroundTiles(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles)
{
    for (uint32_t mask = 0; mask < 64; ++mask) {
        tiles.emplace_back(
            fmt::format("open{:02}.png", mask), groundTile(scale, Rgba { 104, 140, 64, 255 }, 1, mask, 0, 0));
        tiles.emplace_back(
            fmt::format("water{:02}.png", mask), groundTile(scale, Rgba { 46, 96, 176, 255 }, 3, mask, 0, 0));
        tiles.emplace_back(
            fmt::format("hills{:02}.png", mask), hillsTile(scale, Rgba { 128, 146, 70, 255 }, mask, 7));
        tiles.emplace_back(fmt::format("fields-a{:02}.png", mask),
            groundTile(scale, Rgba { 184, 168, 84, 255 }, 5, mask, 0, 1));
        tiles.emplace_back(fmt::format("fields-b{:02}.png", mask),
            groundTile(scale, Rgba { 150, 160, 70, 255 }, 6, mask, 0, -1));
    }
}

bool writeGreenOverlaySheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "core-ingame-4444-green";
    std::vector<std::pair<std::string, engine::Image>> tiles;
    // Fence variations per side letter, and the wall corners.
    for (int side = 0; side < 3; ++side)
        for (int v = 0; v < 2; ++v)
            tiles.emplace_back(fmt::format("{}/fence-{}-{}.png", sheet, static_cast<char>('a' + side), v),
                sidePiece(scale, side, v ? 1.5f : 2.0f, Rgba { 120, 90, 50, 255 }, true, 0, 0));
    for (int code :
        { 1, 2, 4, 6, 8, 9, 16, 18, 24, 32, 33, 36, 65, 66, 68, 70, 72, 73, 80, 82, 88, 96, 97, 100 })
        tiles.emplace_back(
            fmt::format("{}/defensivewall{:03}.png", sheet, code), wallCorner(scale, code, code >= 64));
    // The wall's straight pieces along one side, by the side's letter (a: sides 0 and 3,
    // b: 1 and 4, c: 2 and 5), as the terrain panel draws them.
    for (int side = 0; side < 3; ++side)
        tiles.emplace_back(fmt::format("{}/defensivewall-{}-0.png", sheet, static_cast<char>('a' + side)),
            sidePiece(scale, side, 4.0f, Rgba { 150, 145, 135, 255 }, false, 0, 0));
    return writeParts(resolutionFolder + sheet + "/", sheet, tiles, scale, true);
}

bool writeOverlaySheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "core-ingame-4444";
    const std::string p = sheet + "/";
    std::vector<std::pair<std::string, engine::Image>> tiles;
    for (uint32_t mask = 1; mask < 64; ++mask) {
        tiles.emplace_back(fmt::format("{}road{:02}.png", p, mask),
            pathOverlay(scale, mask, 5, Rgba { 150, 120, 80, 255 }, false));
        tiles.emplace_back(fmt::format("{}railroad{:02}.png", p, mask),
            pathOverlay(scale, mask, 2, Rgba { 60, 60, 64, 255 }, true));
    }
    // Hedges: the side's piece, reaching into each end that another hedge side meets.
    for (int j = 0; j < 48; ++j)
        tiles.emplace_back(fmt::format("{}hedge-{:02}.png", p, j),
            sidePiece(scale, j / 16, 4.0f, Rgba { 40, 84, 36, 255 }, false, (j & 3) ? 1.0f : 0.0f,
                (j & 12) ? 1.0f : 0.0f));
    const char* lists[5] = { "c2", "c3", "e1", "e2", "t2" };
    for (int list = 0; list < 5; ++list)
        for (int i = 0; i < 6; ++i) {
            const bool straight = list == 2 || list == 3;
            tiles.emplace_back(fmt::format("{}edgestream-{}-{}.png", p, lists[list], i),
                streamPiece(
                    scale, i, straight, straight ? (list == 3 ? 5.0f : 4.0f) : (list == 1 ? 8.0f : 6.0f)));
        }
    const struct {
        char letter;
        int count;
        Rgba crown;
        float radius;
        bool conifer;
    } trees[4] = { { 'a', 3, { 40, 96, 40, 255 }, 6, false }, { 'b', 2, { 96, 150, 60, 255 }, 4.5f, false },
        { 'c', 2, { 30, 76, 44, 255 }, 4, true }, { 'd', 2, { 64, 120, 48, 255 }, 5, false } };
    for (const auto& t : trees)
        for (int k = 0; k < t.count; ++k)
            tiles.emplace_back(fmt::format("{}tree-{}{}.png", p, t.letter, k),
                tree(scale, t.crown, t.radius + static_cast<float>(k) * 0.5f, t.conifer, k));
    tiles.emplace_back(
        "statics/house-base.png", block(scale, 30, 22, Rgba { 120, 110, 96, 255 }, Rgba { 70, 64, 56, 255 }));
    tiles.emplace_back("statics/house-roof.png", roof(scale));
    tiles.emplace_back("statics/windmill-base.png",
        block(scale, 14, 26, Rgba { 200, 190, 170, 255 }, Rgba { 90, 80, 70, 255 }));
    tiles.emplace_back(p + "minefield.png", minefield(scale));
    tiles.emplace_back(
        p + "marker-base.png", block(scale, 10, 6, Rgba { 90, 80, 60, 255 }, Rgba { 50, 44, 30, 255 }));
    tiles.emplace_back(p + "marker-flag.png", flag(scale));
    tiles.emplace_back(p + "radar-dot.png", radarDot(scale));
    addStatsIcons(scale, tiles);
    addCombatAnalysisIcons(scale, tiles);
    addCloseCombatIcons(scale, tiles);
    addFacingButtonPictures(scale, tiles);
    return writeParts(resolutionFolder + sheet + "/", sheet, tiles, scale, true);
}

bool writeWindmillSheet(const std::string& resolutionFolder, int scale)
{
    std::vector<std::pair<std::string, engine::Image>> frames;
    for (int i = 0; i < 8; ++i)
        frames.emplace_back(fmt::format("windmill_sails/{:04}.png", i), sails(scale, i, 8));
    return writeParts(resolutionFolder + "windmill/", "windmill_sails", frames, scale, false);
}

bool writeHouseSmokeSheet(const std::string& resolutionFolder, int scale)
{
    std::vector<std::pair<std::string, engine::Image>> frames;
    for (int i = 0; i < 6; ++i)
        frames.emplace_back(fmt::format("house_smoke/{:04}.png", i), chimneySmoke(scale, i, 6));
    return writeParts(resolutionFolder + "house/", "house_smoke", frames, scale, false);
}

} // namespace artgen
