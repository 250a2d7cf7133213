/*
 * Paints the square stack, container, merge, select and join buttons and appends them, with their
 * file names, to a list that the caller owns. Shapes are given in points on a 48-point face, and
 * the pen multiplies them by the scale, so one set of coordinates serves any resolution. A face is
 * painted in layers: the rim, the fill over it, then an optional glyph on top. The glyphs are
 * small functions put together from shared figure, gun, horse and arrow shapes.
 */
#include "Canvas.h"
#include "Sheets.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

const Rgba kStackRim { 200, 170, 110, 255 };
const Rgba kStackSelectedRim { 255, 220, 90, 255 };
const Rgba kStackGlyph { 236, 230, 210, 255 };
const Rgba kStackFill { 58, 64, 52, 255 };
const Rgba kStackSelectedFill { 110, 96, 44, 255 };
// Shared by the pressed container buttons and the pressed join buttons, so a change here recolours
// both groups.
const Rgba kStackPressedFill { 150, 170, 100, 255 };
const Rgba kStackActionFill { 70, 86, 60, 255 };
const Rgba kContainerFill { 44, 58, 78, 255 };
const Rgba kContainerRim { 140, 170, 200, 255 };

// Draws in points on a canvas of the scale.
struct StackPen {
    // Held by reference: a pen must not outlive its canvas. In stackFace the canvas is declared
    // first and so is destroyed last.
    Canvas& canvas;
    float s;
    void box(float x0, float y0, float x1, float y1, Rgba colour) const
    {
        canvas.fillPolygon(
            { { x0 * s, y0 * s }, { x1 * s, y0 * s }, { x1 * s, y1 * s }, { x0 * s, y1 * s } }, colour);
    }
    void line(float x0, float y0, float x1, float y1, float width, Rgba colour) const
    {
        canvas.drawLine(Vec2(x0 * s, y0 * s), Vec2(x1 * s, y1 * s), width * s, colour);
    }
    void circle(float x, float y, float r, Rgba colour) const
    {
        canvas.fillCircle(Vec2(x * s, y * s), r * s, colour);
    }
    void polygon(std::vector<Vec2> points, Rgba colour) const
    {
        // The points came in by value, so scaling them in place leaves the caller's list as it
        // was.
        for (Vec2& p : points)
            p = p * s;
        canvas.fillPolygon(points, colour);
    }
};

using StackGlyph = std::function<void(const StackPen&)>;

// A square face of size points with a rim of the given width.
engine::Image stackFace(
    int size, int scale, Rgba fill, Rgba rim, float rimWidth, const StackGlyph& glyph = {})
{
    // With size 48, scale 2 and a rim of 2 the canvas is 96 pixels square and the fill covers
    // pixels 4 to 92 both ways.
    Canvas canvas(size * scale, size * scale);
    const StackPen pen { canvas, static_cast<float>(scale) };
    const float side = static_cast<float>(size);
    // The rim is a full square that the fill then covers except at its edge. Swapping the two
    // calls would hide the fill.
    pen.box(0, 0, side, side, rim);
    pen.box(rimWidth, rimWidth, side - rimWidth, side - rimWidth, fill);
    // An empty std::function tests false. Calling it would throw, so plain faces skip this step.
    if (glyph)
        glyph(pen);
    return canvas.toImage();
}

// The point (x, y) lies in the body, not at the feet: the figure reaches from y - 7.5 at the head
// to y + 5, and is 5 points wide at the head.
void stackFigure(const StackPen& p, float x, float y, Rgba colour)
{
    p.circle(x, y - 5, 2.5f, colour);
    p.box(x - 2, y - 3, x + 2, y + 5, colour);
}

void stackGeneral(const StackPen& p, float x, float y)
{
    // The triangle's base at y - 8 stays half a point above the head's top at y - 7.5, so the two
    // remain apart.
    p.polygon({ { x - 6, y - 8 }, { x, y - 14 }, { x + 6, y - 8 } }, Rgba { 230, 190, 60, 255 });
    stackFigure(p, x, y, kStackGlyph);
}

void stackGun(const StackPen& p, float x, float y)
{
    p.circle(x - 4, y + 4, 4, kStackGlyph);
    // The barrel starts 2 points above the wheel's centre, inside its radius of 4, so the two
    // shapes join without a gap.
    p.line(x - 4, y + 2, x + 10, y - 6, 3, kStackGlyph);
}

void stackHorse(const StackPen& p, float x, float y)
{
    p.box(x - 8, y - 2, x + 6, y + 3, kStackGlyph);
    p.line(x + 5, y - 1, x + 10, y - 7, 2.5f, kStackGlyph);
    p.line(x - 7, y + 3, x - 7, y + 9, 1.5f, kStackGlyph);
    p.line(x + 4, y + 3, x + 4, y + 9, 1.5f, kStackGlyph);
}

// The two arrows that meet in the merge buttons.
void stackMergeArrows(const StackPen& p)
{
    p.polygon({ { 6, 34 }, { 14, 30 }, { 14, 38 } }, kStackGlyph);
    p.polygon({ { 42, 34 }, { 34, 30 }, { 34, 38 } }, kStackGlyph);
    p.line(14, 34, 20, 34, 2, kStackGlyph);
    p.line(28, 34, 34, 34, 2, kStackGlyph);
}

// The curved arrow of the select buttons.
void stackSelectArrow(const StackPen& p)
{
    // The arrow keeps to y 33 to 43. Glyphs that share a face with it must end above that; the
    // lowest one, the gun at y 18, reaches 26.
    p.line(8, 38, 36, 38, 2, kStackGlyph);
    p.polygon({ { 36, 33 }, { 42, 38 }, { 36, 43 } }, kStackGlyph);
}

} // namespace

// Appends 19 pictures and leaves the entries already in the list alone: 2 stack, 4 container, 4
// merge, 3 select and 6 join faces.
void addStackButtonPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& pictures)
{
    // The transport and cargo buttons frame a unit's picture: a plain face, a bright rim when selected.
    pictures.emplace_back("button-stack.png", stackFace(48, scale, kStackFill, kStackRim, 2));
    pictures.emplace_back(
        "button-stack-selected.png", stackFace(48, scale, kStackSelectedFill, kStackSelectedRim, 3));
    // The two states are independent: pressed picks the fill, selected picks the rim's colour and
    // width. With both set, the result is "button-container-selected-pressed.png" with the pressed
    // fill and a bright rim of 3 points.
    for (bool selected : { false, true })
        for (bool pressed : { false, true })
            pictures.emplace_back(std::string("button-container") + (selected ? "-selected" : "")
                    + (pressed ? "-pressed" : "") + ".png",
                stackFace(48, scale, pressed ? kStackPressedFill : kContainerFill,
                    selected ? kStackSelectedRim : kContainerRim, selected ? 3.0f : 2.0f));
    const std::pair<const char*, StackGlyph> merges[] = {
        { "general",
            [](const StackPen& p) {
                stackGeneral(p, 16, 18);
                stackFigure(p, 32, 18, kStackGlyph);
                stackMergeArrows(p);
            } },
        { "artillery",
            [](const StackPen& p) {
                stackGun(p, 14, 16);
                stackGun(p, 30, 16);
                stackMergeArrows(p);
            } },
        { "cavalry",
            [](const StackPen& p) {
                // A horse reaches from x - 8 to x + 10, so centres at 15 and 33 make the first end
                // at 25, where the second begins.
                stackHorse(p, 15, 18);
                stackHorse(p, 33, 18);
                stackMergeArrows(p);
            } },
        { "infantry",
            [](const StackPen& p) {
                // Figures 8 points apart with heads 5 wide leave gaps of 3, and the row spans 9.5
                // to 38.5, inside the rim.
                for (float x : { 12.0f, 20.0f, 28.0f, 36.0f })
                    stackFigure(p, x, 18, kStackGlyph);
                stackMergeArrows(p);
            } },
    };
    for (const auto& [name, glyph] : merges)
        pictures.emplace_back(std::string("button-formation-merge-") + name + ".png",
            stackFace(48, scale, kStackActionFill, kStackRim, 2, glyph));
    const std::pair<const char*, StackGlyph> selects[] = {
        { "general",
            [](const StackPen& p) {
                stackGeneral(p, 24, 20);
                stackSelectArrow(p);
            } },
        { "artillery",
            [](const StackPen& p) {
                stackGun(p, 22, 18);
                stackSelectArrow(p);
            } },
        { "unit",
            [](const StackPen& p) {
                for (float x : { 16.0f, 24.0f, 32.0f })
                    stackFigure(p, x, 20, kStackGlyph);
                stackSelectArrow(p);
            } },
    };
    for (const auto& [name, glyph] : selects)
        pictures.emplace_back(std::string("button-formation-select-") + name + ".png",
            stackFace(48, scale, kStackActionFill, kStackRim, 2, glyph));
    // Join: a leader's star onto a unit (or a gun); unjoin: the star lifted off.
    const std::pair<const char*, StackGlyph> joins[] = {
        { "button-join",
            [](const StackPen& p) {
                stackGeneral(p, 14, 24);
                p.line(20, 24, 28, 24, 2, kStackGlyph);
                stackFigure(p, 34, 24, kStackGlyph);
            } },
        { "button-join-art",
            [](const StackPen& p) {
                stackGeneral(p, 14, 24);
                // The link stops at 26, not at 28 as for a figure, because the gun's wheel begins
                // at 34 - 8 = 26.
                p.line(20, 24, 26, 24, 2, kStackGlyph);
                stackGun(p, 34, 24);
            } },
        { "button-unjoin",
            [](const StackPen& p) {
                stackGeneral(p, 14, 18);
                stackFigure(p, 34, 30, kStackGlyph);
                // The red stroke runs between x 22 and 28, in the space between the general, which
                // ends at 20, and the figure, which begins at 31.5.
                p.line(22, 34, 28, 14, 2, Rgba { 220, 60, 40, 255 });
            } },
    };
    for (const auto& [name, glyph] : joins) {
        pictures.emplace_back(
            std::string(name) + ".png", stackFace(48, scale, kStackActionFill, kStackRim, 2, glyph));
        // Only the fill differs from the picture before, so the glyph and rim stay in place when
        // the button goes down.
        pictures.emplace_back(
            std::string(name) + "-pressed.png", stackFace(48, scale, kStackPressedFill, kStackRim, 2, glyph));
    }
}

} // namespace artgen
