// The sample models drawn from above: a hull (or a figure) turned to each facing, with a
// little motion per action so that the frames of an animation differ; and the control
// points' flags. Frame counts and facings follow data/artinfo.json.
#include "Canvas.h"
#include "SheetWriter.h"
#include "Sheets.h"
#include "engine/FileUtils.h"
#include "t2d/utils/Files.h"

#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

constexpr float PI = 3.14159265f;
// Pixels of one frame at scale 1.
constexpr int FRAME_SIZE = 40;

// The name is more than a label: it becomes part of the sheet's name, and poseOf and facingsOf
// compare it as text, so a renamed action must be changed there too.
struct Action {
    const char* name;
    int frames;
};
constexpr Action ACTIONS[]
    = { { "Idle", 4 }, { "Walk", 6 }, { "Shoot", 4 }, { "Reload", 6 }, { "Death", 8 }, { "TakenHit", 3 } };
// The landing craft also lowers its ramp.
constexpr Action DOOR_OPEN { "DoorOpen", 4 };

// Chooses the drawing in modelFrame. Several models may share a shape and differ only in colour,
// as the trucks and the landing craft do.
enum class Shape { Infantry, Tank, Turret, Truck, Aircraft };

// The base names both the folder and the start of each sheet's name. The number of standing frames
// is also the number of facings in the standing sheet: 24 for the turret gives steps of 15
// degrees, 6 for the others gives 60.
struct Model {
    const char* base;
    Shape shape;
    int standingFrames;
    Rgba body;
};

const Model MODELS[] = {
    // Light, so that the side's tint shows on the small figures at every zoom.
    { "infantry", Shape::Infantry, 6, Rgba { 220, 214, 180, 255 } },
    { "tank", Shape::Tank, 6, Rgba { 92, 104, 60, 255 } },
    { "tank-turret", Shape::Turret, 24, Rgba { 80, 92, 52, 255 } },
    { "truck", Shape::Truck, 6, Rgba { 110, 100, 70, 255 } },
    { "rocket-truck", Shape::Truck, 6, Rgba { 84, 92, 70, 255 } },
    { "aircraft", Shape::Aircraft, 6, Rgba { 150, 160, 170, 255 } },
    { "landing-craft", Shape::Truck, 6, Rgba { 96, 104, 112, 255 } },
};

int facingsOf(const Model& model, const Action& action)
{
    // A walking tank turns in steps of 30 degrees, everything else in steps of 60. The name is
    // made a std::string because comparing two char pointers would compare addresses and not text.
    return model.shape == Shape::Tank && std::string(action.name) == "Walk" ? 12 : 6;
}

// Scales the brightness and keeps the alpha. Factors above 1 lighten, and the clamp comes before
// the cast because a float beyond the range of a byte has no defined conversion: 220 times 1.3 is
// 286 and becomes 255.
Rgba shade(Rgba c, float f)
{
    const auto ch = [f](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
    };
    return Rgba { ch(c.r), ch(c.g), ch(c.b), c.a };
}

// What varies over an action: t runs from 0 to 1 over its frames.
struct Pose {
    float shift = 0; // along the facing, in points
    float sway = 0; // sideways
    float flash = 0; // muzzle flash size, 0..1
    float darken = 1; // body brightness
    // Size of the body about its centre, 1 being full size; the shift and the sway are not reduced
    // by it.
    float shrink = 1;
    bool hit = false;
};

Pose poseOf(const std::string& action, float t)
{
    Pose p;
    // A whole sine wave, so the step from the last frame back to the first is as smooth as the
    // others. The four idle frames sway by 0, 1, 0 and -1 points.
    if (action == "Idle")
        p.sway = std::sin(t * 2 * PI) * 1.0f;
    else if (action == "Walk")
        p.shift = std::sin(t * 2 * PI) * 1.5f;
    else if (action == "Shoot") {
        // The flash and the recoil are strongest in the first frame and fade together: with four
        // frames the flash goes 1, 0.75, 0.5, 0.25 while the model slides back from 2 points to
        // 0.5.
        p.flash = 1.0f - t;
        p.shift = -2.0f * (1.0f - t);
    } else if (action == "Reload")
        p.sway = (t < 0.5f ? t : 1.0f - t) * 2.0f;
    else if (action == "Death") {
        // Death does not return to its start. In the last of eight frames t is 0.875, which leaves
        // about 48 percent of the brightness and 78 percent of the size.
        p.darken = 1.0f - 0.6f * t;
        p.shrink = 1.0f - 0.25f * t;
    } else if (action == "TakenHit")
        p.hit = true;
    return p;
}

// One frame: the model facing `degrees` (counter-clockwise from +x, y up) in `pose`.
engine::Image modelFrame(const Model& model, int scale, float degrees, const Pose& pose)
{
    const float s = static_cast<float>(scale);
    const int size = FRAME_SIZE * scale;
    Canvas canvas(size, size);
    const float a = degrees * PI / 180.0f;
    // Image y runs down: a facing up the screen has a negative y.
    const Vec2 along(std::cos(a), -std::sin(a));
    // Points to the model's right: facing right in the image it is (0, 1), which is down the
    // screen.
    const Vec2 across(-along.y, along.x);
    const Vec2 centre = Vec2(size * 0.5f, size * 0.5f) + along * (pose.shift * s) + across * (pose.sway * s);
    // The body's parts use k and so shrink with the pose, while the radii of the flash and the hit
    // mark use s and keep their size.
    const float k = pose.shrink * s;
    // Turns model coordinates, f points forward and c points to the right, into pixels. Facing 0
    // degrees at scale 1 without motion, (15, -10) lands on (35, 10). The shapes below are written
    // once in these coordinates and turn with the facing.
    const auto at = [&](float f, float c) { return centre + along * (f * k) + across * (c * k); };
    const Rgba body = shade(model.body, pose.darken);
    // Taken from the already darkened body, so the details fade along with it.
    const Rgba dark = shade(body, 0.5f);
    const Rgba rim { 30, 30, 24, 255 };
    // How far ahead of the centre the flash sits. Shapes that leave it at 0 show no flash: the
    // tank's hull has none because its gun is on the separate turret model.
    float muzzle = 0;
    switch (model.shape) {
    case Shape::Infantry:
        for (float c : { -7.0f, 0.0f, 7.0f }) {
            canvas.fillCircle(at(0, c), 3.5f * k, rim);
            canvas.fillCircle(at(0, c), 2.7f * k, body);
            canvas.drawLine(at(0, c), at(6, c), 1.2f * k, dark);
        }
        muzzle = 7;
        break;
    case Shape::Tank:
        // The corners are about 18 points from the centre, within the 20 of half a frame, so the
        // resting hull fits at every facing.
        canvas.fillPolygon({ at(-15, -10), at(15, -10), at(15, 10), at(-15, 10) }, rim);
        canvas.fillPolygon({ at(-14, -8), at(14, -8), at(14, 8), at(-14, 8) }, body);
        canvas.fillPolygon({ at(-15, -10), at(15, -10), at(15, -7), at(-15, -7) }, dark);
        canvas.fillPolygon({ at(-15, 7), at(15, 7), at(15, 10), at(-15, 10) }, dark);
        // A lighter arrowhead marks the front, since the hull is otherwise the same at both ends.
        canvas.fillPolygon({ at(10, -3), at(15, 0), at(10, 3) }, shade(body, 1.3f));
        break;
    case Shape::Turret:
        // The barrel starts at the centre and is drawn first, so the discs cover its root.
        canvas.drawLine(at(0, 0), at(17, 0), 2.5f * k, dark);
        canvas.fillCircle(at(0, 0), 7.5f * k, rim);
        canvas.fillCircle(at(0, 0), 6.5f * k, body);
        muzzle = 17;
        break;
    case Shape::Truck:
        canvas.fillPolygon({ at(-14, -7), at(8, -7), at(8, 7), at(-14, 7) }, rim);
        canvas.fillPolygon({ at(-13, -6), at(7, -6), at(7, 6), at(-13, 6) }, body);
        canvas.fillPolygon({ at(9, -6), at(15, -5), at(15, 5), at(9, 6) }, dark);
        muzzle = 15;
        break;
    case Shape::Aircraft:
        // Wings, tailplane and fuselage, seen from above.
        canvas.fillPolygon({ at(2, -16), at(6, -16), at(4, 16), at(0, 16) }, rim);
        canvas.fillPolygon({ at(3, -15), at(5, -15), at(3.5f, 15), at(1, 15) }, body);
        canvas.fillPolygon({ at(-12, -6), at(-10, -6), at(-10, 6), at(-12, 6) }, dark);
        // The fuselage follows the wings and tailplane to cover them where they cross it. The
        // wider and longer rim line beneath leaves an outline around the body.
        canvas.drawLine(at(-14, 0), at(14, 0), 4.0f * k, rim);
        canvas.drawLine(at(-13, 0), at(13, 0), 2.6f * k, body);
        canvas.fillCircle(at(9, 0), 1.5f * k, Rgba { 60, 90, 130, 255 });
        break;
    }
    // The disc sits 2 points beyond the muzzle and shrinks with the flash, from a radius of 4
    // points at full strength towards 1.5.
    if (pose.flash > 0 && muzzle > 0)
        canvas.fillCircle(at(muzzle + 2, 0), (1.5f + 2.5f * pose.flash) * s, Rgba { 255, 220, 90, 230 });
    if (pose.hit)
        canvas.fillCircle(at(-2, 3), 3.0f * s, Rgba { 230, 70, 40, 200 });
    return canvas.toImage();
}

// Facing f of n points at 60 - 360 f / n degrees: with six, along the hex sides.
float facingDegrees(int facing, int count)
{
    // Facing 0 is at 60 degrees whatever the count, and higher facings turn clockwise. Six facings
    // give 60, 0, -60 and so on; with twelve, facing 2 is again 0 degrees, so every second one
    // matches the coarser set. The count must not be 0.
    return 60.0f - 360.0f * static_cast<float>(facing) / static_cast<float>(count);
}

// Packs one animation as a sheet of its own. The frames are taken by value and moved on into the
// writer, so callers hand over their vector with std::move.
bool writeSheet(
    const std::string& modelFolder, const std::string& animation, std::vector<engine::Image> frames)
{
    SheetWriter writer(true);
    // The position in the vector becomes the frame's number. Four digits with leading zeros, as in
    // tank_Walk-3/0002.png, make the order by name equal to the order of play.
    for (size_t i = 0; i < frames.size(); ++i)
        writer.add(fmt::format("{}/{:04}.png", animation, i), std::move(frames[i]));
    return writer.write(modelFolder, animation);
}

engine::Image burst(int scale, int frame, int frames, int radius, Rgba core, Rgba glow)
{
    const float s = static_cast<float>(scale);
    // The full disc plus a margin of 2 points on each side. The size is the same for all frames,
    // so the burst grows around a fixed centre.
    const int size = (radius * 2 + 4) * scale;
    Canvas canvas(size, size);
    // Counting from frame + 1 avoids an empty first frame and lets the last one reach the full
    // radius: with 6 frames and radius 6 the glow grows from 1 point to 6.
    const float t = static_cast<float>(frame + 1) / static_cast<float>(frames);
    const Vec2 centre(size * 0.5f, size * 0.5f);
    canvas.fillCircle(centre, static_cast<float>(radius) * t * s, glow);
    canvas.fillCircle(centre, static_cast<float>(radius) * t * 0.55f * s, core);
    return canvas.toImage();
}

// "burning.plist": a 2-D particle system of flames rising from a wreck, over its
// texture "burning.png", a soft white dot the particles tint.
bool writeBurningParticles(const std::string& folder, int scale)
{
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    const int size = 16 * scale;
    Canvas canvas(size, size);
    const Vec2 centre(static_cast<float>(size) * 0.5f, static_cast<float>(size) * 0.5f);
    // Four discs, each smaller and more opaque than the last, imitate a soft edge: the radii fall
    // from 100 to 40 percent of half the size while alpha rises from 60 to 240.
    for (int ring = 0; ring < 4; ++ring)
        canvas.fillCircle(centre, static_cast<float>(size) * 0.5f * (1.0f - 0.2f * static_cast<float>(ring)),
            Rgba { 255, 255, 255, static_cast<uint8_t>(60 + 60 * ring) });
    // The texture is saved before the plist that names it, so a failure here ends the function
    // before that plist is written.
    if (!canvas.toImage().saveToPNG(folder + "burning.png"))
        return false;
    const float s = static_cast<float>(scale);
    struct Key {
        const char* name;
        double value;
    };
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Speeds, sizes and distances are multiplied by s, so the fire keeps its proportions at each
    // scale; times, angles, colours and the particle count are not. At scale 2 the speed is
    // written as 36 and the lifespan still as 1.2.
    for (const Key& key : { Key { "maxParticles", 40 }, Key { "emitterType", 0 }, Key { "angle", 90 },
             Key { "angleVariance", 20 }, Key { "duration", -1 }, Key { "particleLifespan", 1.2 },
             Key { "particleLifespanVariance", 0.4 }, Key { "speed", 18 * s }, Key { "speedVariance", 6 * s },
             Key { "gravityx", 0 }, Key { "gravityy", 6 * s }, Key { "sourcePositionVariancex", 5 * s },
             Key { "sourcePositionVariancey", 2 * s }, Key { "startParticleSize", 12 * s },
             Key { "startParticleSizeVariance", 4 * s }, Key { "finishParticleSize", 4 * s },
             Key { "finishParticleSizeVariance", 0 }, Key { "startColorRed", 1.0 },
             Key { "startColorGreen", 0.62 }, Key { "startColorBlue", 0.18 }, Key { "startColorAlpha", 0.9 },
             Key { "finishColorRed", 0.3 }, Key { "finishColorGreen", 0.28 }, Key { "finishColorBlue", 0.26 },
             Key { "finishColorAlpha", 0.0 }, Key { "blendFuncSource", 770 },
             Key { "blendFuncDestination", 771 } })
        plist += fmt::format("    <key>{}</key>\n    <real>{}</real>\n", key.name, key.value);
    // The texture is given by its bare file name, which matches the PNG saved to the same folder
    // above.
    plist += "    <key>textureFileName</key>\n    <string>burning.png</string>\n</dict>\n</plist>\n";
    return t2d::utils::writeFileAtomically(folder + "burning.plist", plist);
}

// A patch in the given colour with a smaller dark one on it; only the outer colour differs between
// the wrecks.
engine::Image wreck(int scale, Rgba ground)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(24 * scale, 16 * scale);
    canvas.fillPolygon({ Vec2(2, 4) * s, Vec2(20, 2) * s, Vec2(22, 12) * s, Vec2(4, 14) * s }, ground);
    canvas.fillPolygon(
        { Vec2(6, 5) * s, Vec2(17, 4) * s, Vec2(18, 11) * s, Vec2(7, 12) * s }, Rgba { 40, 36, 30, 255 });
    return canvas.toImage();
}

// The control points' flags: a pole with a cloth in the holder's colour, or a white
// one while nobody holds the point. The cloth waves over the frames of the constant
// idle, which has one facing, since a flag looks the same from every side.
struct Flag {
    const char* base;
    Rgba cloth;
};
const Flag FLAGS[] = {
    { "flagpole", Rgba { 236, 236, 226, 255 } },
    { "flagpole-blue", Rgba { 48, 84, 200, 255 } },
    { "flagpole-red", Rgba { 200, 46, 38, 255 } },
};
constexpr int FLAG_FRAMES = 8;

// The pole stands on the middle of the frame; t runs from 0 to 1 over the waving.
engine::Image flagFrame(const Flag& flag, int scale, float t)
{
    const float s = static_cast<float>(scale);
    const int size = FRAME_SIZE * scale;
    Canvas canvas(size, size);
    const Vec2 foot(static_cast<float>(size) * 0.5f, static_cast<float>(size) * 0.5f);
    // Up the screen is negative y, so the top of the pole is 18 points above its foot.
    const Vec2 top = foot + Vec2(0, -18 * s);
    canvas.fillCircle(foot, 3.0f * s, Rgba { 30, 30, 24, 160 });
    // The cloth in strips, each lifted by the wave at its distance from the pole.
    constexpr int STRIPS = 6;
    const float length = 14.0f * s;
    const float height = 8.0f * s;
    // The last factor grows from 0 at the pole to 1 at the free end, so the cloth stays fastened
    // while its end moves by up to 1.4 points. The phase adds three quarters of a wave along the
    // length, and t of 0 and 1 give the same shape, so the loop closes. At t 0 the free end is
    // lifted by the full 1.4 points.
    const auto lift = [&](float along) {
        return std::sin((t + along / length * 0.75f) * 2 * PI) * 1.4f * s * (along / length);
    };
    for (int i = 0; i < STRIPS; ++i) {
        // A strip ends exactly where the next begins and both use the same lift there, so the
        // cloth has no gaps. Alternate strips are darker to suggest folds.
        const float a = length * static_cast<float>(i) / STRIPS;
        const float b = length * static_cast<float>(i + 1) / STRIPS;
        const Rgba shadeOf = shade(flag.cloth, i % 2 == 0 ? 1.0f : 0.86f);
        canvas.fillPolygon({ top + Vec2(a, lift(a)), top + Vec2(b, lift(b)), top + Vec2(b, height + lift(b)),
                               top + Vec2(a, height + lift(a)) },
            shadeOf);
    }
    // The pole is drawn over the cloth's fastened edge.
    canvas.drawLine(foot, top + Vec2(0, -1.5f * s), 1.6f * s, Rgba { 70, 60, 48, 255 });
    canvas.fillCircle(top + Vec2(0, -1.5f * s), 1.3f * s, Rgba { 210, 190, 90, 255 });
    return canvas.toImage();
}

// Gives each flag the same kinds of sheets as a model, a standing one and an idle one, but with a
// single facing, hence the fixed 0 in the idle sheet's name.
bool writeFlagSheets(const std::string& resolutionFolder, int scale)
{
    for (const Flag& flag : FLAGS) {
        const std::string folder = resolutionFolder + flag.base + "/";
        if (!engine::FileUtils::createDirectory(folder))
            return false;
        std::vector<engine::Image> standing;
        standing.push_back(flagFrame(flag, scale, 0.0f));
        if (!writeSheet(folder, std::string(flag.base) + "_standing", std::move(standing)))
            return false;
        std::vector<engine::Image> frames;
        // Dividing by the number of frames stops at 7/8; a frame at 1 would repeat the first and
        // make the wave pause.
        for (int i = 0; i < FLAG_FRAMES; ++i)
            frames.push_back(flagFrame(flag, scale, static_cast<float>(i) / FLAG_FRAMES));
        if (!writeSheet(folder, std::string(flag.base) + "_Idle-0", std::move(frames)))
            return false;
    }
    return true;
}

} // namespace

// Writes the flags, then for each model a standing sheet and one sheet for every action and
// facing. The first failure ends the run and leaves the sheets written so far.
bool writeModelSheets(const std::string& resolutionFolder, int scale)
{
    if (!writeFlagSheets(resolutionFolder, scale))
        return false;
    for (const Model& model : MODELS) {
        const std::string folder = resolutionFolder + model.base + "/";
        if (!engine::FileUtils::createDirectory(folder))
            return false;
        std::vector<engine::Image> standing;
        // Here the frames are facings and not moments in time, all in the default pose without
        // motion or flash.
        for (int i = 0; i < model.standingFrames; ++i)
            standing.push_back(modelFrame(model, scale, facingDegrees(i, model.standingFrames), Pose()));
        if (!writeSheet(folder, std::string(model.base) + "_standing", std::move(standing)))
            return false;
        // A copy for each model, so that the landing craft's extra action does not reach the
        // others.
        std::vector<Action> actions(std::begin(ACTIONS), std::end(ACTIONS));
        if (std::string(model.base) == "landing-craft")
            actions.push_back(DOOR_OPEN);
        for (const Action& action : actions) {
            const int facings = facingsOf(model, action);
            // Each facing has a sheet of its own, ending in its number: the tank's walk gives
            // tank_Walk-0 to tank_Walk-11.
            for (int f = 0; f < facings; ++f) {
                std::vector<engine::Image> frames;
                // Since i stays below the number of frames, t starts at 0 and stops one step short
                // of 1, which suits the actions that repeat.
                for (int i = 0; i < action.frames; ++i)
                    frames.push_back(modelFrame(model, scale, facingDegrees(f, facings),
                        poseOf(action.name, static_cast<float>(i) / static_cast<float>(action.frames))));
                if (!writeSheet(
                        folder, fmt::format("{}_{}-{}", model.base, action.name, f), std::move(frames)))
                    return false;
            }
        }
    }
    return true;
}

// Writes the bursts, each to a folder of its own, then the burning particles and last the wrecks.
// As with the models, it stops at the first failure.
bool writeEffectSheets(const std::string& resolutionFolder, int scale)
{
    struct Effect {
        const char* name;
        int frames;
        int radius;
        Rgba core;
        Rgba glow;
    };
    for (const Effect& e :
        { Effect { "hit-small", 6, 6, Rgba { 255, 240, 170, 255 }, Rgba { 200, 120, 40, 200 } },
            Effect { "hit-large", 8, 12, Rgba { 255, 230, 150, 255 }, Rgba { 150, 70, 30, 210 } },
            Effect { "muzzle-flash", 3, 5, Rgba { 255, 255, 210, 255 }, Rgba { 255, 200, 80, 220 } },
            // The puffs of the sprite trails, which show the second frame.
            Effect { "smoke-puff", 2, 5, Rgba { 120, 120, 116, 230 }, Rgba { 90, 90, 88, 150 } },
            Effect { "dust-puff", 2, 6, Rgba { 196, 170, 120, 220 }, Rgba { 170, 146, 100, 140 } } }) {
        const std::string folder = resolutionFolder + e.name + "/";
        if (!engine::FileUtils::createDirectory(folder))
            return false;
        std::vector<engine::Image> frames;
        for (int i = 0; i < e.frames; ++i)
            frames.push_back(burst(scale, i, e.frames, e.radius, e.core, e.glow));
        if (!writeSheet(folder, e.name, std::move(frames)))
            return false;
    }
    if (!writeBurningParticles(resolutionFolder + "effects/", scale))
        return false;
    const std::string folder = resolutionFolder + "remnants/";
    if (!engine::FileUtils::createDirectory(folder))
        return false;
    // The two wrecks are single pictures and not frames of an animation, so they share one sheet
    // and have no folder prefix in their names.
    SheetWriter writer(true);
    writer.add("wreck01.png", wreck(scale, Rgba { 90, 80, 60, 255 }));
    writer.add("wreck01-green.png", wreck(scale, Rgba { 70, 100, 50, 255 }));
    return writer.write(folder, "remnants");
}

} // namespace artgen
