// The deployment panel's pictures of "core-ingame": the reinforcement button, plain and
// pressed (the panel of reinforcements shown), 48 x 48 points.
#include "Canvas.h"
#include "Sheets.h"

#include <string>
#include <utility>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

const Rgba kRim { 200, 170, 110, 255 };
const Rgba kFill { 58, 74, 56, 255 };
const Rgba kPressedFill { 124, 146, 88, 255 };
const Rgba kGlyph { 236, 230, 210, 255 };
const Rgba kArrow { 250, 214, 96, 255 };

engine::Image reinforcementButton(int scale, Rgba fill)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(48 * scale, 48 * scale);
    canvas.fillBox(s, 0, 0, 48, 48, kRim);
    canvas.fillBox(s, 2.5f, 2.5f, 45.5f, 45.5f, fill);
    // Two figures marching in from the left edge of the map...
    for (float x : { 14.0f, 24.0f }) {
        canvas.fillCircle(Vec2(x * s, 17 * s), 3.5f * s, kGlyph);
        canvas.fillBox(s, x - 3, 21, x + 3, 33, kGlyph);
        canvas.drawLine(Vec2((x - 2) * s, 33 * s), Vec2((x - 4) * s, 40 * s), 2.2f * s, kGlyph);
        canvas.drawLine(Vec2((x + 2) * s, 33 * s), Vec2((x + 4) * s, 40 * s), 2.2f * s, kGlyph);
    }
    // ...and the arrow of their arrival.
    canvas.drawLine(Vec2(30 * s, 27 * s), Vec2(38 * s, 27 * s), 3.0f * s, kArrow);
    canvas.fillPolygon({ { 37 * s, 21 * s }, { 43 * s, 27 * s }, { 37 * s, 33 * s } }, kArrow);
    return canvas.toImage();
}

} // namespace

void addDeploymentButtonPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& pictures)
{
    pictures.emplace_back("button-reinforcement.png", reinforcementButton(scale, kFill));
    pictures.emplace_back("button-reinforcement-pressed.png", reinforcementButton(scale, kPressedFill));
}

} // namespace artgen
