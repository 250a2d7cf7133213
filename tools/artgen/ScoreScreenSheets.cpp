/*
 * Draws the three backgrounds that show how a battle ended and writes each one as a sheet of its
 * own. writeScoreScreenSheets walks a table of outcome names and draw functions. A draw function
 * places its scene in points on a 360 by 200 grid, multiplies them by the scale and paints from
 * back to front, starting with the shaded sky. The finished image passes through an untrimmed
 * SheetWriter into a folder named after the outcome, and the first failure ends the run.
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

// Size in points, which equal pixels at scale 1. The scenes below have coordinates written for
// this size, such as the ridge that ends at 360 and 200, so a new size means new coordinates too.
constexpr int kOutcomeWidth = 360;
constexpr int kOutcomeHeight = 200;

// A vertical blend from top to bottom over the whole picture.
void fillOutcomeSky(Canvas& canvas, float s, Rgba top, Rgba bottom)
{
    const float w = kOutcomeWidth * s, h = kOutcomeHeight * s;
    canvas.fillPolygon({ { 0, 0 }, { w, 0 }, { w, h }, { 0, h } }, [&](int, int y) {
        // Row 100 of 200 gives t = 0.5, so a red going from 40 to 130 comes out as 85. The clamp
        // keeps the result inside a byte.
        const float t = std::clamp(static_cast<float>(y) / h, 0.0f, 1.0f);
        const auto mix = [t](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(
                static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
        };
        return Rgba { mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255 };
    });
}

std::vector<Vec2> outcomeStar(Vec2 centre, float outer, float inner)
{
    std::vector<Vec2> star;
    // Ten points 36 degrees apart, with the outer radius on even steps, give five tips. Taking off
    // 90 degrees turns the first tip upwards, since y grows downwards: centre (180, 92) with outer
    // 50 starts at (180, 42).
    for (int i = 0; i < 10; ++i) {
        const float a = (static_cast<float>(i) * 36.0f - 90.0f) * 3.14159265f / 180.0f;
        const float radius = i % 2 ? inner : outer;
        star.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    return star;
}

// Blue's victory: a golden star with rays over a clear sky and a green ridge.
engine::Image outcomeVictory(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(kOutcomeWidth * scale, kOutcomeHeight * scale);
    fillOutcomeSky(canvas, s, Rgba { 40, 70, 160, 255 }, Rgba { 130, 170, 230, 255 });
    const Vec2 centre(180 * s, 92 * s);
    // Sixteen steps of 22.5 degrees close the circle. The rays come before the ridge and the star
    // so that both cover them.
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 22.5f * 3.14159265f / 180.0f;
        canvas.drawLine(
            centre, centre + Vec2(std::cos(a), std::sin(a)) * (120 * s), 5 * s, Rgba { 255, 236, 150, 90 });
    }
    canvas.fillPolygon({ { 0, 165 * s }, { 90 * s, 150 * s }, { 200 * s, 160 * s }, { 300 * s, 146 * s },
                           { 360 * s, 158 * s }, { 360 * s, 200 * s }, { 0, 200 * s } },
        Rgba { 60, 120, 60, 255 });
    // The larger dark star shows around the gold one as an outline, 8 points wide at the tips and
    // 4 at the notches.
    canvas.fillPolygon(outcomeStar(centre, 58 * s, 24 * s), Rgba { 120, 80, 10, 255 });
    canvas.fillPolygon(outcomeStar(centre, 50 * s, 20 * s), Rgba { 240, 200, 60, 255 });
    return canvas.toImage();
}

// A draw: two crossed blades over a grey field.
engine::Image outcomeDraw(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(kOutcomeWidth * scale, kOutcomeHeight * scale);
    fillOutcomeSky(canvas, s, Rgba { 70, 74, 82, 255 }, Rgba { 140, 144, 150, 255 });
    const Rgba steel { 220, 224, 230, 255 };
    const Rgba hilt { 110, 80, 40, 255 };
    // The blades mirror each other about x = 180 and cross at (180, 100). Each hilt is centred on
    // the lower end of its blade and is drawn after it.
    canvas.drawLine(Vec2(110 * s, 160 * s), Vec2(250 * s, 40 * s), 9 * s, steel);
    canvas.drawLine(Vec2(250 * s, 160 * s), Vec2(110 * s, 40 * s), 9 * s, steel);
    canvas.drawLine(Vec2(96 * s, 146 * s), Vec2(124 * s, 174 * s), 8 * s, hilt);
    canvas.drawLine(Vec2(236 * s, 174 * s), Vec2(264 * s, 146 * s), 8 * s, hilt);
    return canvas.toImage();
}

// A defeat: a fallen flag on a dark, smoky field.
engine::Image outcomeDefeat(int scale)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(kOutcomeWidth * scale, kOutcomeHeight * scale);
    fillOutcomeSky(canvas, s, Rgba { 40, 24, 24, 255 }, Rgba { 110, 60, 50, 255 });
    // The remainders vary height and radius without a random source, so each run gives the same
    // smoke.
    for (int i = 0; i < 5; ++i)
        canvas.fillCircle(Vec2((40 + 70 * i) * s, (60 + 12 * (i % 2)) * s), (26 + 4 * (i % 3)) * s,
            Rgba { 70, 66, 66, 110 });
    canvas.fillPolygon({ { 0, 170 * s }, { 360 * s, 160 * s }, { 360 * s, 200 * s }, { 0, 200 * s } },
        Rgba { 50, 40, 30, 255 });
    canvas.drawLine(Vec2(90 * s, 172 * s), Vec2(250 * s, 120 * s), 5 * s, Rgba { 90, 70, 50, 255 });
    canvas.fillPolygon({ { 230 * s, 126 * s }, { 170 * s, 146 * s }, { 180 * s, 112 * s },
                           { 150 * s, 100 * s }, { 214 * s, 84 * s } },
        Rgba { 60, 90, 200, 255 });
    return canvas.toImage();
}

} // namespace

// The folder must end in a slash, because names are appended to it directly. Sheets finished
// before a failure stay on disk.
bool writeScoreScreenSheets(const std::string& resolutionFolder, int scale)
{
    struct Outcome {
        const char* name;
        engine::Image (*draw)(int);
    };
    for (const Outcome& outcome : { Outcome { "victory", outcomeVictory }, Outcome { "draw", outcomeDraw },
             Outcome { "defeat", outcomeDefeat } }) {
        const std::string base = std::string("score-screen-background-") + outcome.name + "-blue";
        // Without trimming the frame keeps its full size. At scale 1 it takes 362 by 202 with
        // padding, which gives a sheet 512 wide and 204 high.
        SheetWriter sheet(false);
        sheet.add(base + "/background.png", outcome.draw(scale));
        const std::string folder = resolutionFolder + base + "/";
        if (!engine::FileUtils::createDirectory(folder) || !sheet.write(folder, base))
            return false;
    }
    return true;
}

} // namespace artgen
