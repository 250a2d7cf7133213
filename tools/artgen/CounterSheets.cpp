// "counters/counters": the sample units' counters, 40 x 40 points, one per blueprint name
// ("counters/rifle-squad.png", ...): a khaki square with the unit-kind box of a map symbol.
#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"

#include "engine/FileUtils.h"

#include <string>

namespace artgen
{

namespace
{

using engine::Vec2;

// Each kind has its own case in counter(). One added without a case would show just the empty box.
enum class CounterKind { Infantry, Armour, Transport, Artillery, AntiAircraft, Aircraft, Observer };

const Rgba kCounterRim { 60, 56, 40, 255 };
const Rgba kCounterFill { 196, 182, 132, 255 };
const Rgba kCounterInk { 36, 34, 28, 255 };

// Draws from back to front: rim, khaki fill, the box's outline, then the kind's mark.
engine::Image counter(int scale, CounterKind kind)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(40 * scale, 40 * scale);
    // Takes points and scales them itself, so the calls below pass plain numbers, while the
    // circles must be scaled by the caller.
    const auto line = [&canvas, s](float x0, float y0, float x1, float y1) {
        canvas.drawLine(Vec2(x0 * s, y0 * s), Vec2(x1 * s, y1 * s), 1.6f * s, kCounterInk);
    };
    canvas.fillBox(s, 0, 0, 40, 40, kCounterRim);
    // Two points in on each side, which leaves the rim 2 points wide.
    canvas.fillBox(s, 2, 2, 38, 38, kCounterFill);
    // The kind's box, 24 x 16, outlined.
    line(8, 12, 32, 12);
    line(32, 12, 32, 28);
    line(32, 28, 8, 28);
    line(8, 28, 8, 12);
    switch (kind) {
    case CounterKind::Infantry:
        line(8, 12, 32, 28);
        line(8, 28, 32, 12);
        break;
    case CounterKind::Armour:
        line(13, 16, 27, 16);
        line(13, 24, 27, 24);
        // The order matters: ink discs of radius 4, then fill discs of 2.4, leave rings 1.6 thick,
        // as wide as the lines. The last box wipes the rings' inner halves and leaves a long oval.
        // It starts at 17, clear of the upper line, which ends at 16.8.
        canvas.fillCircle(Vec2(13 * s, 20 * s), 4 * s, kCounterInk);
        canvas.fillCircle(Vec2(27 * s, 20 * s), 4 * s, kCounterInk);
        canvas.fillCircle(Vec2(13 * s, 20 * s), 2.4f * s, kCounterFill);
        canvas.fillCircle(Vec2(27 * s, 20 * s), 2.4f * s, kCounterFill);
        canvas.fillBox(s, 13, 17, 27, 23, kCounterFill);
        break;
    case CounterKind::Transport:
        line(8, 20, 32, 20);
        // Centred at 31 with radius 2, the discs reach from 29 to 33, so they hang below the box,
        // whose line ends at 28.8.
        canvas.fillCircle(Vec2(14 * s, 31 * s), 2 * s, kCounterInk);
        canvas.fillCircle(Vec2(26 * s, 31 * s), 2 * s, kCounterInk);
        break;
    case CounterKind::Artillery:
        canvas.fillCircle(Vec2(20 * s, 20 * s), 3 * s, kCounterInk);
        break;
    case CounterKind::AntiAircraft:
        line(8, 28, 20, 16);
        line(20, 16, 32, 28);
        break;
    case CounterKind::Aircraft:
        line(12, 20, 28, 20);
        line(20, 14, 20, 26);
        break;
    case CounterKind::Observer:
        canvas.fillPolygon({ { 20 * s, 14 * s }, { 26 * s, 25 * s }, { 14 * s, 25 * s } }, kCounterInk);
        break;
    }
    return canvas.toImage();
}

} // namespace

// Returns false if the folder cannot be made or the sheet cannot be written.
bool writeCounterSheet(const std::string& resolutionFolder, int scale)
{
    const std::string sheet = "counters";
    const std::string folder = resolutionFolder + sheet + "/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    struct Counter {
        const char* name;
        CounterKind kind;
    };
    // Untrimmed, so each counter keeps its full 40 x 40 points.
    SheetWriter writer(false);
    // The picture depends on the kind alone, so "rifle-squad" and "rifle-section" look the same;
    // each name still gets its own entry.
    for (const Counter& unit :
        { Counter { "rifle-squad", CounterKind::Infantry }, Counter { "rifle-section", CounterKind::Infantry },
            Counter { "observer", CounterKind::Observer }, Counter { "medium-tank", CounterKind::Armour },
            Counter { "truck", CounterKind::Transport }, Counter { "rocket-truck", CounterKind::Artillery },
            Counter { "field-artillery", CounterKind::Artillery },
            Counter { "light-anti-aircraft-gun", CounterKind::AntiAircraft },
            Counter { "heavy-anti-aircraft-gun", CounterKind::AntiAircraft },
            Counter { "recon-aircraft", CounterKind::Aircraft }, Counter { "bomber", CounterKind::Aircraft },
            Counter { "transport-aircraft", CounterKind::Aircraft },
            Counter { "drone-helicopter", CounterKind::Aircraft },
            Counter { "landing-craft", CounterKind::Transport } })
        writer.add(sheet + "/" + unit.name + ".png", counter(scale, unit.kind));
    return writer.write(folder, sheet);
}

} // namespace artgen
