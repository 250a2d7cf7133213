/*
 * Collects named pictures and, on write, lays them out on shelves in one sheet, saved as a PNG
 * with a property list that tells where each frame lies. add only stores; all layout happens in
 * write, which works on local Placed records and leaves the entries untouched. It measures and
 * perhaps turns each picture, picks a sheet width, assigns places, copies pixels, and last
 * describes the same places in the list. Sorting by name makes the result independent of the order
 * of add calls, as long as names are unique.
 */
#include "SheetWriter.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>

namespace artgen
{

namespace
{

// Empty pixels to the right of and below each picture, so that filtered texture reads at a frame's
// edge do not pick up its neighbour.
constexpr int PADDING = 2;

// Layout record for one picture. It points into the writer's entries, so it must not outlive them.
// w and h keep the orientation of the source even when rotated is set; only storedW and storedH
// swap them, and shelf code must use those two.
struct Placed {
    const engine::Image* picture = nullptr;
    std::string name;
    int sx = 0, sy = 0, w = 0, h = 0; // kept rectangle in the picture
    bool rotated = false;
    int x = 0, y = 0; // place in the sheet
    int storedW() const { return rotated ? h : w; }
    int storedH() const { return rotated ? w : h; }
};

// Finds the smallest rectangle holding every pixel whose low byte, the alpha, is not zero. The
// bounds are inclusive, hence the + 1: visible columns 3 to 10 give sx = 3 and w = 8.
void trimBounds(const engine::Image& image, Placed& p)
{
    int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if ((image.getPixel(x, y) & 0xFF) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) { // nothing visible: keep one pixel
        p.sx = p.sy = 0;
        p.w = p.h = 1;
        return;
    }
    p.sx = minX;
    p.sy = minY;
    p.w = maxX - minX + 1;
    p.h = maxY - minY + 1;
}

// The general format drops trailing zeros, so an offset prints as 0 or -4.5 rather than with a
// fixed number of decimals.
std::string number(double v)
{
    return fmt::format("{:g}", v);
}

} // namespace

SheetWriter::SheetWriter(bool trim)
    : trim_(trim)
{
}

// Repeated names are not merged, so callers must keep them unique within a sheet.
void SheetWriter::add(const std::string& frameName, engine::Image picture)
{
    entries_.push_back(Entry { frameName, std::move(picture) });
}

// The folder must already exist and end in a slash.
bool SheetWriter::write(const std::string& folder, const std::string& base) const
{
    std::vector<Placed> placed;
    long long area = 0;
    int widest = 0;
    for (const Entry& e : entries_) {
        Placed p;
        p.picture = &e.picture;
        p.name = e.name;
        if (trim_)
            trimBounds(e.picture, p);
        else {
            p.w = e.picture.getWidth();
            p.h = e.picture.getHeight();
        }
        // Turning depends on trimming, so untrimmed tiles stay upright. A trimmed 10 by 30 picture
        // is stored as 30 by 10.
        p.rotated = trim_ && p.h > p.w;
        area += static_cast<long long>(p.storedW() + PADDING) * (p.storedH() + PADDING);
        widest = std::max(widest, p.storedW() + PADDING);
        placed.push_back(p);
    }
    // Doubles the width until the widest padded picture fits and a square of that width would hold
    // the total padded area. Only the width is settled here; the height follows from the shelves.
    int sheetW = 16;
    while (sheetW < widest || static_cast<long long>(sheetW) * sheetW < area)
        sheetW *= 2;

    // Shelves, tallest pictures first; ties by name so the order never changes.
    std::vector<Placed*> order;
    for (Placed& p : placed)
        order.push_back(&p);
    std::sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
        return a->storedH() != b->storedH() ? a->storedH() > b->storedH() : a->name < b->name;
    });
    int x = 0, y = 0, shelf = 0;
    for (Placed* p : order) {
        // The sheet is at least as wide as the widest padded picture, so a picture that opens a
        // shelf fits on it.
        if (x + p->storedW() + PADDING > sheetW) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        p->x = x;
        p->y = y;
        x += p->storedW() + PADDING;
        shelf = std::max(shelf, p->storedH() + PADDING);
    }
    // Rounds up to a multiple of four: 202 becomes 204.
    const int sheetH = (y + shelf + 3) / 4 * 4;

    std::vector<uint8_t> pixels(static_cast<size_t>(sheetW) * sheetH * 4, 0);
    for (const Placed& p : placed) {
        const engine::Image& src = *p.picture;
        // For a turned picture 3 wide and 5 high, source pixel (0, 0) lands at (x + 4, y) and (2,
        // 0) at (x + 4, y + 2), filling a 5 by 3 area.
        for (int oy = 0; oy < p.h; ++oy)
            for (int ox = 0; ox < p.w; ++ox) {
                // Turned a quarter clockwise: the top row becomes the right column.
                const int px = p.rotated ? p.x + (p.h - 1 - oy) : p.x + ox;
                const int py = p.rotated ? p.y + ox : p.y + oy;
                const uint8_t* from
                    = &src.getData()[(static_cast<size_t>(p.sy + oy) * src.getWidth() + p.sx + ox) * 4];
                std::memcpy(&pixels[(static_cast<size_t>(py) * sheetW + px) * 4], from, 4);
            }
    }
    const engine::Image sheet(sheetW, sheetH, std::move(pixels));
    if (!sheet.saveToPNG(folder + base + ".png"))
        return false;

    // This moves the records that the pointers in order refer to, so it has to come after the
    // shelves are laid out.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.name < b.name; });
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "    <key>frames</key>\n    <dict>\n";
    for (const Placed& p : placed) {
        const int W = p.picture->getWidth(), H = p.picture->getHeight();
        // Distance from the centre of the source to the centre of the kept rectangle, with y
        // pointing up. In a 48 by 48 source, a 20 by 20 rectangle at (10, 10) gives -4 and 4; an
        // untrimmed picture gives 0 and 0.
        const double offsetX = p.sx + p.w / 2.0 - W / 2.0;
        const double offsetY = H / 2.0 - (p.sy + p.h / 2.0);
        plist += fmt::format("        <key>{}</key>\n        <dict>\n", p.name);
        // Doubled braces print as single ones, giving {{x,y},{w,h}}. The size is the unturned one,
        // to be read together with the rotated flag.
        plist += fmt::format(
            "            <key>frame</key>\n            <string>{{{{{},{}}},{{{},{}}}}}</string>\n", p.x, p.y,
            p.w, p.h);
        plist += fmt::format("            <key>offset</key>\n            <string>{{{},{}}}</string>\n",
            number(offsetX), number(offsetY));
        plist += fmt::format(
            "            <key>rotated</key>\n            <{}/>\n", p.rotated ? "true" : "false");
        plist += fmt::format(
            "            <key>sourceColorRect</key>\n            <string>{{{{{},{}}},{{{},{}}}}}</string>\n",
            p.sx, p.sy, p.w, p.h);
        plist += fmt::format(
            "            <key>sourceSize</key>\n            <string>{{{},{}}}</string>\n", W, H);
        plist += "        </dict>\n";
    }
    plist += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    plist += "        <key>format</key>\n        <integer>2</integer>\n";
    plist += fmt::format("        <key>realTextureFileName</key>\n        <string>{}.png</string>\n", base);
    plist += fmt::format("        <key>size</key>\n        <string>{{{},{}}}</string>\n", sheetW, sheetH);
    plist += fmt::format("        <key>textureFileName</key>\n        <string>{}.png</string>\n", base);
    plist += "    </dict>\n</dict>\n</plist>\n";
    // The PNG is already saved by now, so a failure here leaves it without a matching new list.
    if (!t2d::utils::writeFileAtomically(folder + base + ".plist", plist)) {
        logger_log(4, "artgen: cannot write %s%s.plist", folder.c_str(), base.c_str());
        return false;
    }
    return true;
}

} // namespace artgen
