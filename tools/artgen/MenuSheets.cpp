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

constexpr Rgba kMenuBlue { 60, 90, 200, 255 };
constexpr Rgba kMenuRed { 190, 50, 40, 255 };

// A side's panel: a dark frame, a band of the side's colour and its emblem (a star for the
// player, a cross for the enemy), in image coordinates.
engine::Image sidePanel(int scale, Rgba colour, bool player)
{
    const float s = static_cast<float>(scale);
    const int w = 160 * scale, h = 96 * scale;
    Canvas canvas(w, h);
    canvas.fillPolygon(
        { { 0, 0 }, { float(w), 0 }, { float(w), float(h) }, { 0, float(h) } }, Rgba { 30, 30, 34, 255 });
    canvas.fillPolygon({ { 3 * s, 3 * s }, { float(w) - 3 * s, 3 * s },
                           { float(w) - 3 * s, float(h) - 3 * s }, { 3 * s, float(h) - 3 * s } },
        [&](int, int y) {
            const int shade = 40 * y / h;
            return Rgba { static_cast<uint8_t>(std::max(0, colour.r - shade)),
                static_cast<uint8_t>(std::max(0, colour.g - shade)),
                static_cast<uint8_t>(std::max(0, colour.b - shade)), 255 };
        });
    const Vec2 centre(80 * s, 48 * s);
    const Rgba light { 245, 240, 220, 255 };
    if (player) {
        std::vector<Vec2> star;
        for (int i = 0; i < 10; ++i) {
            const float a = (static_cast<float>(i) * 36.0f - 90.0f) * 3.14159265f / 180.0f;
            const float r = (i % 2 ? 12.0f : 30.0f) * s;
            star.push_back(centre + Vec2(std::cos(a), std::sin(a)) * r);
        }
        canvas.fillPolygon(star, light);
    } else {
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
    canvas.fillCircle(centre, 15.0f * s, Rgba { 20, 20, 24, 255 });
    canvas.fillCircle(centre, 12.5f * s, colour);
    canvas.fillCircle(centre, 10.0f * s, Rgba { 235, 232, 220, 255 });
    if (selected) {
        canvas.fillCircle(centre, 7.0f * s, Rgba { 20, 20, 24, 255 });
        canvas.fillCircle(centre, 6.0f * s, colour);
    }
    return canvas.toImage();
}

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
    const float hexH = hexW * 1.1547f;
    const int w = static_cast<int>(std::ceil((static_cast<float>(cols) + 0.5f) * hexW));
    const int h = static_cast<int>(std::ceil((static_cast<float>(rows) * 0.75f + 0.25f) * hexH));
    Canvas canvas(w, h);
    const auto centreOf = [&](int col, int row) {
        return Vec2((static_cast<float>(col) + (row % 2 ? 1.0f : 0.5f)) * hexW,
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
            for (const auto& [wc, wr] : water)
                wet = wet || (wc == col && wr == row);
            canvas.fillPolygon(hex, Rgba { 40, 50, 30, 255 });
            for (Vec2& p : hex)
                p = c + (p - c) * 0.9f;
            if (wet)
                canvas.fillPolygon(hex, Rgba { 50, 100, 180, 255 });
            else
                canvas.fillPolygon(hex, [&](int x, int y) {
                    const int n = Canvas::noise(x / scale, y / scale, 7) * 20 / 255 - 10;
                    return Rgba { static_cast<uint8_t>(104 + n), static_cast<uint8_t>(140 + n),
                        static_cast<uint8_t>(64 + n), 255 };
                });
        }
    const Vec2 pole = centreOf(flag.first, flag.second);
    canvas.drawLine(pole + Vec2(0, 2.5f) * s, pole + Vec2(0, -4.5f) * s, 0.75f * s, Rgba { 30, 30, 30, 255 });
    canvas.fillPolygon({ pole + Vec2(0, -4.5f) * s, pole + Vec2(4, -3) * s, pole + Vec2(0, -1.5f) * s },
        Rgba { 250, 220, 80, 255 });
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
    const std::string sheet = "core-start-4444";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    SheetWriter writer(false);
    writer.add(sheet + "/panel-player-blue.png", sidePanel(scale, kMenuBlue, true));
    writer.add(sheet + "/panel-player-red.png", sidePanel(scale, kMenuRed, true));
    writer.add(sheet + "/panel-enemy-blue.png", sidePanel(scale, kMenuBlue, false));
    writer.add(sheet + "/panel-enemy-red.png", sidePanel(scale, kMenuRed, false));
    writer.add(sheet + "/radio-button-blue.png", radioButton(scale, kMenuBlue, false));
    writer.add(sheet + "/radio-button-blue-selected.png", radioButton(scale, kMenuBlue, true));
    writer.add(sheet + "/radio-button-red.png", radioButton(scale, kMenuRed, false));
    writer.add(sheet + "/radio-button-red-selected.png", radioButton(scale, kMenuRed, true));
    return writer.write(folder, sheet);
}

bool writePreviewSheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "previews";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    SheetWriter writer(false);
    writer.add(sheet + "/outpost.png",
        mapPreview(scale, 17, 9, {}, { 2, 4 },
            { { 2, 4, kMenuBlue }, { 1, 3, kMenuBlue }, { 15, 3, kMenuRed }, { 15, 5, kMenuRed } }));
    std::vector<std::pair<int, int>> river;
    for (int row = 0; row < 11; ++row)
        if (row != 5)
            river.emplace_back(8, row);
    writer.add(sheet + "/ford.png",
        mapPreview(scale, 16, 11, river, { 11, 5 },
            { { 4, 4, kMenuBlue }, { 4, 6, kMenuBlue }, { 3, 5, kMenuBlue }, { 11, 5, kMenuRed },
                { 11, 4, kMenuRed } }));
    return writer.write(folder, sheet);
}

} // namespace artgen
