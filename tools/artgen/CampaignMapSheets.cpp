// The campaign selection map: the map picture, one overlay per region (a mask in the red
// channel, tinted when drawn) and the regions' hit masks, all from one outline per region.
#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"
#include "engine/FileUtils.h"
#include "t2d/utils/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

// In map points, y down from the top of the picture.
constexpr int kMapWidth = 800;
constexpr int kMapHeight = 500;
constexpr int kMaskCell = 4;

struct MapRegion {
    const char* id;
    std::vector<Vec2> outline;
};

const std::vector<MapRegion>& mapRegions()
{
    static const std::vector<MapRegion> regions = {
        { "east",
            { { 440, 60 }, { 600, 40 }, { 740, 80 }, { 770, 250 }, { 750, 430 }, { 600, 470 }, { 480, 450 },
                { 430, 250 } } },
        { "west",
            { { 60, 80 }, { 200, 40 }, { 370, 50 }, { 410, 250 }, { 350, 440 }, { 200, 470 }, { 70, 420 },
                { 40, 250 } } },
    };
    return regions;
}

std::vector<Vec2> scaled(const std::vector<Vec2>& outline, float s)
{
    std::vector<Vec2> out;
    for (const Vec2& p : outline)
        out.push_back(p * s);
    return out;
}

// Sea, one land mass, a river between the regions and the regions' borders.
engine::Image campaignMapPicture(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(kMapWidth * scale, kMapHeight * scale);
    canvas.fillPolygon({ { 0, 0 }, { float(canvas.width()), 0 },
                           { float(canvas.width()), float(canvas.height()) }, { 0, float(canvas.height()) } },
        [&](int x, int y) {
            const int n = Canvas::noise(x / (4 * scale), y / (4 * scale), 11) * 16 / 255;
            return Rgba { static_cast<uint8_t>(40 + n), static_cast<uint8_t>(78 + n),
                static_cast<uint8_t>(130 + n), 255 };
        });
    canvas.fillPolygon(
        scaled({ { 20, 30 }, { 400, 20 }, { 780, 50 }, { 790, 480 }, { 400, 490 }, { 15, 470 } }, s),
        [&](int x, int y) {
            const int n = Canvas::noise(x / (3 * scale), y / (3 * scale), 5) * 24 / 255;
            return Rgba { static_cast<uint8_t>(120 + n), static_cast<uint8_t>(140 + n),
                static_cast<uint8_t>(86 + n), 255 };
        });
    const Rgba river { 60, 110, 170, 255 };
    const std::vector<Vec2> course = { { 405, 22 }, { 420, 140 }, { 412, 260 }, { 430, 380 }, { 418, 488 } };
    for (size_t i = 0; i + 1 < course.size(); ++i)
        canvas.drawLine(course[i] * s, course[i + 1] * s, 6 * s, river);
    for (const MapRegion& region : mapRegions()) {
        const std::vector<Vec2> outline = scaled(region.outline, s);
        for (size_t i = 0; i < outline.size(); ++i)
            canvas.drawLine(
                outline[i], outline[(i + 1) % outline.size()], 2.5f * s, Rgba { 70, 60, 40, 220 });
    }
    return canvas.toImage();
}

// The region's shape as an alpha mask in the red channel (the overlay program tints it),
// transparent elsewhere; full map size, so it lies on the map at (0, 0).
engine::Image regionOverlay(int scale, const MapRegion& region)
{
    const int w = kMapWidth * scale, h = kMapHeight * scale;
    const std::vector<Vec2> outline = scaled(region.outline, static_cast<float>(scale));
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    constexpr int kStrength = 150;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (insidePolygon(outline, static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                            static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f))
                        ++covered;
            const auto value = static_cast<uint8_t>(kStrength * covered / 16);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = p[3] = value;
        }
    return engine::Image(w, h, std::move(pixels));
}

void appendInt32(std::string& out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xffu));
}

// "map-<id>.dat": the box of the region in 4 x 4-point cells, then a bit per cell whose
// centre lies inside the outline.
std::string regionMaskFile(const MapRegion& region)
{
    float minX = region.outline[0].x, maxX = minX, minY = region.outline[0].y, maxY = minY;
    for (const Vec2& p : region.outline) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int x = static_cast<int>(minX) / kMaskCell;
    const int y = static_cast<int>(minY) / kMaskCell;
    const int width = static_cast<int>(maxX) / kMaskCell - x + 1;
    const int height = static_cast<int>(maxY) / kMaskCell - y + 1;
    std::string out;
    appendInt32(out, x);
    appendInt32(out, y);
    appendInt32(out, width);
    appendInt32(out, height);
    std::vector<uint8_t> bits(static_cast<size_t>((width * height + 7) / 8), 0);
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx) {
            const float px = static_cast<float>((x + cx) * kMaskCell) + kMaskCell * 0.5f;
            const float py = static_cast<float>((y + cy) * kMaskCell) + kMaskCell * 0.5f;
            if (insidePolygon(region.outline, px, py)) {
                const int k = cx + width * cy;
                bits[static_cast<size_t>(k / 8)] |= static_cast<uint8_t>(1u << (k % 8));
            }
        }
    out.append(bits.begin(), bits.end());
    return out;
}

} // namespace

bool writeCampaignSelectionSheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "campaign-selection-alpha";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    // Untrimmed: every overlay is the map's size, so it lies on the map at (0, 0) as it is.
    SheetWriter writer(false);
    writer.add(sheet + "/map.png", campaignMapPicture(scale));
    for (const MapRegion& region : mapRegions())
        writer.add(sheet + "/" + region.id, regionOverlay(scale, region));
    if (!writer.write(folder, sheet))
        return false;
    // The masks are read from the hd folder only, whatever the resolution shown.
    if (scale != 2)
        return true;
    for (const MapRegion& region : mapRegions())
        if (!t2d::utils::writeFileAtomically(folder + "map-" + region.id + ".dat", regionMaskFile(region)))
            return false;
    return true;
}

} // namespace artgen
