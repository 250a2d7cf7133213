/*
 * Draws the HUD's weapon, formation, rally, march and off-map support buttons as code and hands
 * them over as named images. Shapes are given in points and a Pen multiplies them by the scale, so
 * one drawing serves every resolution. A picture starts as a rimmed face, a Glyph callback then
 * paints over it, and the finished canvas is turned into an image; the veil for used weapons alone
 * has no face. The pictures are appended to the caller's list, and writeHudSheets puts the sheet's
 * folder in front of their names.
 */
#include "Canvas.h"
#include "Sheets.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

const Rgba kButtonRim { 200, 170, 110, 255 };
const Rgba kGlyph { 236, 230, 210, 255 };
const Rgba kGlyphDark { 40, 38, 34, 255 };

// A button face w x h points: a fill with a rim, drawn at the scale.
Canvas hudButtonFace(int w, int h, int scale, Rgba fill, Rgba rim, float rimWidth)
{
    const float s = static_cast<float>(scale);
    const float fw = static_cast<float>(w) * s, fh = static_cast<float>(h) * s;
    Canvas canvas(w * scale, h * scale);
    // The rim is no outline: the whole face is painted in the rim colour and the fill is laid over
    // it, inset on each side, so the order matters. At scale 2 a 48 x 48 face with a rim of 2 is
    // 96 pixels wide, and its fill runs from 4 to 92.
    canvas.fillPolygon({ { 0, 0 }, { fw, 0 }, { fw, fh }, { 0, fh } }, rim);
    const float r = rimWidth * s;
    canvas.fillPolygon({ { r, r }, { fw - r, r }, { fw - r, fh - r }, { r, fh - r } }, fill);
    return canvas;
}

// Draws on a canvas in points (the scale applied).
struct Pen {
    // Held by reference, so the canvas must outlive the pen; the const drawing methods still
    // change its pixels.
    Canvas& canvas;
    float s;
    void line(float x0, float y0, float x1, float y1, float width, Rgba colour) const
    {
        canvas.drawLine(Vec2(x0 * s, y0 * s), Vec2(x1 * s, y1 * s), width * s, colour);
    }
    void box(float x0, float y0, float x1, float y1, Rgba colour) const
    {
        canvas.fillPolygon(
            { { x0 * s, y0 * s }, { x1 * s, y0 * s }, { x1 * s, y1 * s }, { x0 * s, y1 * s } }, colour);
    }
    void circle(float x, float y, float r, Rgba colour) const
    {
        canvas.fillCircle(Vec2(x * s, y * s), r * s, colour);
    }
    // Takes the points by value because they are scaled in place; the caller's own list stays in
    // points.
    void polygon(std::vector<Vec2> points, Rgba colour) const
    {
        for (Vec2& p : points)
            p = p * s;
        canvas.fillPolygon(points, colour);
    }
};

using Glyph = std::function<void(const Pen&)>;

// The weapon buttons' glyphs, 56 x 40 points, one per "buttonimage" of the sample weapons.
const std::vector<std::pair<std::string, Glyph>>& weaponGlyphs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names are only the middle of the file names: "button-rifle" becomes
    // "weapon-button-rifle.png" and "weapon-button-rifle-selected.png".
    static const std::vector<std::pair<std::string, Glyph>> glyphs {
        { "button-rifle",
            [](const Pen& p) {
                p.line(10, 24, 46, 16, 3, kGlyph);
                p.polygon({ { 8, 22 }, { 18, 20 }, { 20, 28 }, { 10, 30 } }, kGlyph);
            } },
        { "button-bayonet",
            [](const Pen& p) {
                p.polygon({ { 12, 22 }, { 40, 17 }, { 48, 20 }, { 40, 23 } }, kGlyph);
                p.box(8, 19, 14, 27, kGlyph);
            } },
        { "button-tank-gun",
            [](const Pen& p) {
                p.box(10, 20, 30, 30, kGlyph);
                // The turret's centre lies on the hull's top edge, so only its upper half shows
                // above the box.
                p.circle(20, 20, 7, kGlyph);
                p.line(24, 18, 48, 14, 3, kGlyph);
            } },
        { "button-mortar",
            [](const Pen& p) {
                p.line(20, 30, 36, 10, 5, kGlyph);
                p.line(14, 31, 42, 31, 2, kGlyph);
                p.line(28, 20, 22, 31, 1.5f, kGlyph);
            } },
        { "button-minefield",
            [](const Pen& p) {
                for (float x : { 16.0f, 28.0f, 40.0f })
                    p.circle(x, 24, 4.5f, kGlyph);
                p.line(10, 30, 46, 30, 1.5f, kGlyph);
            } },
        { "button-bridge-layer",
            [](const Pen& p) {
                p.box(10, 18, 46, 22, kGlyph);
                p.line(14, 22, 14, 30, 2, kGlyph);
                p.line(42, 22, 42, 30, 2, kGlyph);
                p.line(8, 30, 48, 30, 2, kGlyph);
            } },
    };
    return glyphs;
}

// A square action button, 48 x 48 points, with its glyph; pressed ones are lighter.
engine::Image actionButton(int scale, Rgba fill, const Glyph& glyph)
{
    Canvas canvas = hudButtonFace(48, 48, scale, fill, kButtonRim, 2.0f);
    // The pen lives only for this call, so a glyph must not keep it. Glyph coordinates are points
    // from the face's top left corner, and nothing here keeps them off the rim.
    glyph(Pen { canvas, static_cast<float>(scale) });
    return canvas.toImage();
}

const Rgba kActionFill { 70, 86, 60, 255 };
const Rgba kPressedFill { 150, 170, 100, 255 };

void soldier(const Pen& p, float x, float y, Rgba colour)
{
    // The head reaches down to y - 2.5 and the body starts at y - 3, so the two overlap and leave
    // no gap. The figure spans y - 7.5 to y + 5, which is what callers need to know to place it.
    p.circle(x, y - 5, 2.5f, colour);
    p.box(x - 2, y - 3, x + 2, y + 5, colour);
}

} // namespace

// Only appends, so the list may already hold pictures; writeHudSheets passes the same one through
// several such functions. Names are not checked for duplicates.
void addHudButtonPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& pictures)
{
    const float s = static_cast<float>(scale);
    for (const auto& [name, glyph] : weaponGlyphs())
        for (bool selected : { false, true }) {
            // Selection changes the fill, the rim's colour and its width, but not the picture's
            // size, so both states can take the same place.
            Canvas canvas = hudButtonFace(56, 40, scale,
                selected ? Rgba { 120, 100, 40, 255 } : Rgba { 58, 64, 52, 255 },
                selected ? Rgba { 255, 220, 90, 255 } : kButtonRim, selected ? 3.0f : 2.0f);
            glyph(Pen { canvas, s });
            pictures.emplace_back(
                "weapon-" + name + (selected ? "-selected" : "") + ".png", canvas.toImage());
        }
    // Laid over a weapon that has fired this turn: a dark veil with a cross.
    {
        // Same size as the weapon buttons, and without a face: the veil's alpha of 120 lets the
        // weapon show through. The cross comes after the veil so that it is not darkened, and is
        // centred on 28, 20.
        Canvas canvas(56 * scale, 40 * scale);
        const Pen p { canvas, s };
        p.box(0, 0, 56, 40, Rgba { 0, 0, 0, 120 });
        p.line(18, 10, 38, 30, 3, Rgba { 220, 60, 40, 230 });
        p.line(38, 10, 18, 30, 3, Rgba { 220, 60, 40, 230 });
        pictures.emplace_back("weapon-used-overlay.png", canvas.toImage());
    }
    // The change of formation: a line of figures, a column, a tank, a vehicle.
    const std::pair<const char*, Glyph> formations[] = {
        { "infantry",
            [](const Pen& p) {
                for (float x : { 14.0f, 24.0f, 34.0f })
                    soldier(p, x, 24, kGlyph);
            } },
        { "rifle-section",
            [](const Pen& p) {
                // Every second figure stands 8 points lower, which gives two staggered ranks at y
                // 20 and 28. Comparing floats exactly works here because x holds the very literals
                // listed; change one in the list and it must change in the test too.
                for (float x : { 12.0f, 20.0f, 28.0f, 36.0f })
                    soldier(p, x, 20 + (x == 20.0f || x == 36.0f ? 8.0f : 0.0f), kGlyph);
            } },
        { "vehicle",
            [](const Pen& p) {
                p.box(10, 20, 38, 30, kGlyph);
                p.circle(16, 32, 3, kGlyph);
                p.circle(32, 32, 3, kGlyph);
            } },
        { "tank-turret",
            [](const Pen& p) {
                p.box(10, 24, 38, 32, kGlyph);
                p.circle(22, 22, 6, kGlyph);
                p.line(26, 20, 42, 16, 3, kGlyph);
            } },
    };
    // The name is a plain character pointer here, so it needs the std::string around the prefix
    // before + can join them.
    for (const auto& [name, glyph] : formations)
        pictures.emplace_back(
            std::string("button-formation-") + name + ".png", actionButton(scale, kActionFill, glyph));
    // Kept in a variable so that the plain and pressed pictures share one drawing and differ only
    // in the fill.
    const Glyph rally = [](const Pen& p) {
        p.line(16, 10, 16, 38, 2.5f, kGlyph);
        p.polygon({ { 17, 10 }, { 36, 15 }, { 17, 20 } }, kGlyph);
        soldier(p, 30, 32, kGlyph);
    };
    pictures.emplace_back("button-rally.png", actionButton(scale, kActionFill, rally));
    pictures.emplace_back("button-rally-pressed.png", actionButton(scale, kPressedFill, rally));
    const Glyph march = [](const Pen& p) {
        // The fourth point pulls the back edge in by 4 points, which makes a chevron instead of a
        // triangle. The first one's tip, at x 20, touches the line where the second begins.
        for (float x : { 10.0f, 20.0f })
            p.polygon({ { x, 14 }, { x + 10, 24 }, { x, 34 }, { x + 4, 24 } }, kGlyph);
        soldier(p, 36, 26, kGlyph);
    };
    pictures.emplace_back("button-force-march.png", actionButton(scale, kActionFill, march));
    pictures.emplace_back("button-force-march-pressed.png", actionButton(scale, kPressedFill, march));
    // The off-map support, one picture per kind.
    const Rgba support { 52, 70, 96, 255 };
    pictures.emplace_back("button-para.png", actionButton(scale, support, [](const Pen& p) {
        p.polygon({ { 12, 20 }, { 24, 10 }, { 36, 20 } }, kGlyph);
        // Both cords end at 24, 32, inside the head of the figure drawn next, so they appear to
        // hold it.
        p.line(13, 20, 24, 32, 1.2f, kGlyph);
        p.line(35, 20, 24, 32, 1.2f, kGlyph);
        soldier(p, 24, 36, kGlyph);
    }));
    pictures.emplace_back("button-airstrike.png", actionButton(scale, support, [](const Pen& p) {
        p.line(8, 20, 40, 20, 4, kGlyph);
        p.line(22, 10, 22, 30, 3, kGlyph);
        p.circle(28, 34, 3, Rgba { 230, 90, 50, 255 });
    }));
    pictures.emplace_back("button-off-map-ship.png", actionButton(scale, support, [](const Pen& p) {
        p.polygon({ { 8, 26 }, { 40, 26 }, { 34, 34 }, { 12, 34 } }, kGlyph);
        p.box(18, 18, 30, 26, kGlyph);
        p.line(26, 20, 40, 14, 2, kGlyph);
    }));
    pictures.emplace_back("button-off-map-drone.png", actionButton(scale, support, [](const Pen& p) {
        p.line(10, 16, 38, 32, 2, kGlyph);
        p.line(38, 16, 10, 32, 2, kGlyph);
        for (float x : { 10.0f, 38.0f })
            for (float y : { 16.0f, 32.0f })
                p.circle(x, y, 4, kGlyph);
        // Drawn last, since the crossing arms would otherwise run over the dark hub.
        p.circle(24, 24, 4, kGlyphDark);
    }));
    pictures.emplace_back("button-off-map-artillery.png", actionButton(scale, support, [](const Pen& p) {
        p.line(12, 32, 38, 14, 4, kGlyph);
        p.circle(16, 32, 5, kGlyph);
        // Laid over the end of the barrel at 38, 14, so the flash covers part of the muzzle.
        p.polygon({ { 36, 8 }, { 42, 14 }, { 36, 14 } }, Rgba { 230, 90, 50, 255 });
    }));
}

} // namespace artgen
