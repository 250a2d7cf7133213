// The combat analysis's pictures: the status icons of the modifier rows and the
// weapon and penalty rows, the close-combat rows' icons and the meters and icons over
// possible targets (in "core-ingame-4444", which the HUD always has loaded), and the
// tally mark, the chance bar, the arrows and the toggle's icon (in "core-ingame").
#include "Canvas.h"
#include "Sheets.h"
#include "gamerules/tables/AncientCloseModifier.h"
#include "gamerules/tables/NapoleonicCloseModifier.h"
#include "t2d/utils/TextUtils.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace artgen
{

namespace
{

using engine::Vec2;

// A square status icon of 32 points: a coloured plate with a dark rim and a mark
// (0 disc, 1 bar, 2 chevron up, 3 chevron down, 4 cross, 5 die).
engine::Image analysisIcon(int scale, Rgba plate, int mark)
{
    const float s = static_cast<float>(scale);
    const float w = 32 * s;
    Canvas canvas(32 * scale, 32 * scale);
    // The dark fill covers the whole picture first; the plate then goes over it 2 points in from
    // each side, and what stays uncovered is the rim. Swapping the two fills would hide the plate.
    canvas.fillPolygon({ { 0, 0 }, { w, 0 }, { w, w }, { 0, w } }, Rgba { 30, 28, 24, 255 });
    canvas.fillPolygon({ { 2 * s, 2 * s }, { w - 2 * s, 2 * s }, { w - 2 * s, w - 2 * s }, { 2 * s, w - 2 * s } },
        plate);
    const Rgba ink { 245, 240, 225, 255 };
    // The remainder lets callers pass a running index as the mark: 7 draws the bar, 12 the disc
    // again.
    switch (mark % 6) {
    case 0:
        canvas.fillCircle(Vec2(16 * s, 16 * s), 7 * s, ink);
        break;
    case 1:
        canvas.fillPolygon({ { 8 * s, 13 * s }, { 24 * s, 13 * s }, { 24 * s, 19 * s }, { 8 * s, 19 * s } }, ink);
        break;
    case 2:
        // With y down, the middle point at 11 lies above the ends at 21, so the strokes point up.
        // The next case swaps these heights.
        canvas.drawLine(Vec2(8 * s, 21 * s), Vec2(16 * s, 11 * s), 3 * s, ink);
        canvas.drawLine(Vec2(16 * s, 11 * s), Vec2(24 * s, 21 * s), 3 * s, ink);
        break;
    case 3:
        canvas.drawLine(Vec2(8 * s, 11 * s), Vec2(16 * s, 21 * s), 3 * s, ink);
        canvas.drawLine(Vec2(16 * s, 21 * s), Vec2(24 * s, 11 * s), 3 * s, ink);
        break;
    case 4:
        canvas.drawLine(Vec2(9 * s, 9 * s), Vec2(23 * s, 23 * s), 3 * s, ink);
        canvas.drawLine(Vec2(23 * s, 9 * s), Vec2(9 * s, 23 * s), 3 * s, ink);
        break;
    // A remainder of 5 ends up here, as no case names it.
    default:
        canvas.fillPolygon({ { 8 * s, 8 * s }, { 24 * s, 8 * s }, { 24 * s, 24 * s }, { 8 * s, 24 * s } }, ink);
        // The pips are given in unscaled points and multiplied by the scale inside the loop. They
        // use the rim's colour so that they show on the light square.
        for (const Vec2 pip : { Vec2(12, 12), Vec2(16, 16), Vec2(20, 20) })
            canvas.fillCircle(pip * s, 1.8f * s, Rgba { 30, 28, 24, 255 });
        break;
    }
    return canvas.toImage();
}

// A plain box w x h points.
engine::Image analysisBox(int scale, int w, int h, Rgba fill, Rgba rim)
{
    const float s = static_cast<float>(scale);
    const float fw = static_cast<float>(w) * s, fh = static_cast<float>(h) * s;
    Canvas canvas(w * scale, h * scale);
    // The rim colour fills the box and the fill goes over it one point in, so a box of 6 x 20
    // points keeps 4 x 18 of fill. The rim grows with the scale: at scale 2 it is two pixels
    // thick.
    canvas.fillPolygon({ { 0, 0 }, { fw, 0 }, { fw, fh }, { 0, fh } }, rim);
    canvas.fillPolygon({ { s, s }, { fw - s, s }, { fw - s, fh - s }, { s, fh - s } }, fill);
    return canvas.toImage();
}

// An arrow 16 x 24 points pointing left (or right).
engine::Image analysisArrow(int scale, bool right)
{
    const float s = static_cast<float>(scale);
    // The triangle spans the full picture, with its tip halfway down at 12 points. It has no rim,
    // and the corners beside the tip stay transparent.
    Canvas canvas(16 * scale, 24 * scale);
    const Rgba fill { 250, 220, 90, 255 };
    if (right)
        canvas.fillPolygon({ { 0, 0 }, { 16 * s, 12 * s }, { 0, 24 * s } }, fill);
    else
        canvas.fillPolygon({ { 16 * s, 0 }, { 0, 12 * s }, { 16 * s, 24 * s } }, fill);
    return canvas.toImage();
}

// A meter 40 x 6 points: a bright bar in a dark rim (10 expected losses fill it).
engine::Image lossMeter(int scale, Rgba fill)
{
    // The one-point rim leaves 38 x 4 points of the bright colour.
    return analysisBox(scale, 40, 6, fill, Rgba { 20, 18, 16, 255 });
}

// A round badge 20 points wide: 0 a struck-through circle (no damage), 1 an arrow
// leaving (the charged unit gives way).
engine::Image targetBadge(int scale, int kind)
{
    const float s = static_cast<float>(scale);
    Canvas canvas(20 * scale, 20 * scale);
    const Vec2 centre(10 * s, 10 * s);
    // The dark disc of radius 9.5 under one of 8 leaves a ring 1.5 points wide, and half a point
    // stays free at the picture's edge.
    canvas.fillCircle(centre, 9.5f * s, Rgba { 20, 18, 16, 255 });
    canvas.fillCircle(centre, 8 * s, kind == 0 ? Rgba { 150, 150, 150, 255 } : Rgba { 230, 200, 60, 255 });
    const Rgba ink { 30, 28, 24, 255 };
    if (kind == 0) {
        canvas.drawLine(Vec2(5 * s, 5 * s), Vec2(15 * s, 15 * s), 2.5f * s, Rgba { 200, 40, 30, 255 });
    } else {
        // The shaft runs on to 14 while the head starts at 12, so the two overlap and no gap shows
        // between them.
        canvas.drawLine(Vec2(5 * s, 10 * s), Vec2(14 * s, 10 * s), 2.5f * s, ink);
        canvas.fillPolygon({ Vec2(12 * s, 5 * s), Vec2(17 * s, 10 * s), Vec2(12 * s, 15 * s) }, ink);
    }
    return canvas.toImage();
}

} // namespace

// Appends to the caller's list without clearing it, so several of these functions can fill the
// same one. The modifier tiles come first, then the tiles with fixed names.
void addCloseCombatIcons(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles)
{
    const std::string p = "core-ingame-4444-hdonly/modifier-";
    // Every close modifier type of both close-combat families, hyphenated as the rows
    // look them up first; names both families share are made once.
    std::vector<std::string> names;
    // This table goes in first and in its own order. A name's position picks its colour and mark
    // below, so inserting a type here changes the look of every new name after it.
    for (const char* type : gamerules::kNapoleonicCloseModifierTypeNames)
        names.push_back(t2d::utils::camelCaseToHyphenated(type));
    for (const char* type : gamerules::kAncientCloseModifierTypeNames) {
        const std::string name = t2d::utils::camelCaseToHyphenated(type);
        bool known = false;
        // The search runs over everything gathered so far, so it also drops a repeat within the
        // second table. A second tile under the same name would otherwise be appended.
        for (const std::string& n : names)
            known = known || n == name;
        if (!known)
            names.push_back(name);
    }
    // The remainder by 40 keeps the channels in byte range: red falls from 150 to 72, green climbs
    // from 80 to 197 and blue from 60 to 138. Index 7 gives 136, 101, 74 and the bar. Colours
    // repeat after 40 names and marks after 6, so the same pair returns only after 120.
    for (size_t i = 0; i < names.size(); ++i)
        tiles.emplace_back(p + names[i] + ".png",
            analysisIcon(scale,
                Rgba { static_cast<uint8_t>(150 - 2 * (i % 40)), static_cast<uint8_t>(80 + 3 * (i % 40)),
                    static_cast<uint8_t>(60 + 2 * (i % 40)), 255 },
                static_cast<int>(i)));
    tiles.emplace_back(p + "total.png", analysisIcon(scale, Rgba { 170, 60, 40, 255 }, 2));
    // A plate with no mark, in the icons' size and rim colour but with a rim of one point instead
    // of two.
    tiles.emplace_back(p + "troop-type.png", analysisBox(scale, 32, 32, Rgba { 70, 64, 54, 255 }, Rgba { 30, 28, 24, 255 }));
    // This tile is 16 x 24 points, not a square of 32 like the modifier icons.
    tiles.emplace_back(p + "attack-symbol.png", analysisArrow(scale, true));
    tiles.emplace_back(p + "strength.png", analysisIcon(scale, Rgba { 190, 110, 50, 255 }, 0));
    tiles.emplace_back(p + "minimum-roll.png", analysisIcon(scale, Rgba { 200, 200, 190, 255 }, 5));
    // The folder is spelled out from here on because these tiles do not belong under the prefix
    // above.
    tiles.emplace_back("core-ingame-4444-ui/modifier-close.png", analysisIcon(scale, Rgba { 120, 60, 50, 255 }, 4));
    tiles.emplace_back("core-ingame-4444/loss-expectation.png", lossMeter(scale, Rgba { 220, 60, 40, 255 }));
    tiles.emplace_back("core-ingame-4444/loss-expectation-attacker.png", lossMeter(scale, Rgba { 60, 120, 230, 255 }));
    tiles.emplace_back("core-ingame-4444/icon-cannot-damage.png", targetBadge(scale, 0));
    tiles.emplace_back("core-ingame-4444/will-evade.png", targetBadge(scale, 1));
}

// Appends like addCloseCombatIcons, but from a fixed list of names instead of the rule tables, so
// a new modifier has to be added by hand.
void addCombatAnalysisIcons(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles)
{
    const std::string p = "core-ingame-4444-hdonly/status-ranged-";
    // The modifier types of both families, hyphenated as the rows look them up.
    const std::array<const char*, 21> modifiers = { "partial-cover", "full-cover", "levy", "raw", "veteran",
        "elite", "cover-from-hills", "attacking-flank", "defender-column", "defender-open-order",
        "defensive-hex-edge-terrain", "farm-wall-or-fence", "low-ammo", "low-visibility", "in-ford-or-waterway",
        "in-woods", "uphill", "in-building", "behind-fence", "behind-entrenchment", "flank" };
    // No remainder guards the colours here. At the last index, 20, they are 210, 70, 70, but red
    // would pass 255 from index 27 and wrap round, so the list can hold 27 names before the
    // formula must change.
    for (size_t i = 0; i < modifiers.size(); ++i)
        tiles.emplace_back(p + modifiers[i] + ".png",
            analysisIcon(scale,
                Rgba { static_cast<uint8_t>(70 + 7 * i), static_cast<uint8_t>(110 - 2 * i),
                    static_cast<uint8_t>(150 - 4 * i), 255 },
                static_cast<int>(i)));
    // This tile and the next share the up chevron, so only the plate tells attack from defence:
    // red here, blue there.
    tiles.emplace_back(p + "modified-attack-effectiveness.png", analysisIcon(scale, Rgba { 170, 60, 40, 255 }, 2));
    tiles.emplace_back(p + "modified-defence.png", analysisIcon(scale, Rgba { 60, 90, 170, 255 }, 2));
    tiles.emplace_back(p + "armour.png", analysisIcon(scale, Rgba { 110, 120, 130, 255 }, 1));
    tiles.emplace_back(p + "strength.png", analysisIcon(scale, Rgba { 190, 110, 50, 255 }, 0));
    tiles.emplace_back(p + "move-and-shoot.png", analysisIcon(scale, Rgba { 120, 150, 60, 255 }, 3));
    tiles.emplace_back(p + "shoot-after-moving.png", analysisIcon(scale, Rgba { 150, 120, 60, 255 }, 3));
    // The six help tiles are the same picture under different names, which read
    // "status-ranged-weapon-help-rifle.png" and so on.
    for (const char* help : { "help-rifle", "help-tank-gun", "help-mortar", "help-bayonet", "help-musket",
             "help-cannon" })
        tiles.emplace_back(p + "weapon-" + help + ".png", analysisIcon(scale, Rgba { 90, 90, 96, 255 }, 4));
    // Without the "weapon-" part these names stay apart from the help tiles; the plate is browner,
    // the cross is the same.
    for (const char* weapon : { "musket", "rifle", "cannon" })
        tiles.emplace_back(p + weapon + ".png", analysisIcon(scale, Rgba { 96, 84, 70, 255 }, 4));
    tiles.emplace_back("core-ingame-4444-ui/status-ranged-die-roll.png", analysisIcon(scale, Rgba { 200, 200, 190, 255 }, 5));
    tiles.emplace_back(
        "core-ingame-4444-ui/status-ranged-indirect-fire.png", analysisIcon(scale, Rgba { 140, 70, 140, 255 }, 3));
}

// These go into a list of their own under bare file names, with no folder in front, unlike the
// tiles above.
void addCombatAnalysisHudPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& pictures)
{
    pictures.emplace_back("attacks-tally.png", analysisBox(scale, 6, 20, Rgba { 240, 230, 200, 255 }, Rgba { 40, 36, 30, 255 }));
    // The bar and its background have the same size, so one lies exactly over the other when both
    // are placed at the same spot.
    pictures.emplace_back("chance-bar.png", analysisBox(scale, 12, 96, Rgba { 90, 200, 80, 255 }, Rgba { 30, 80, 30, 255 }));
    pictures.emplace_back(
        "chance-bar-background.png", analysisBox(scale, 12, 96, Rgba { 50, 46, 42, 255 }, Rgba { 20, 18, 16, 255 }));
    pictures.emplace_back("combat-analysis-arrow-left.png", analysisArrow(scale, false));
    pictures.emplace_back("combat-analysis-arrow-right.png", analysisArrow(scale, true));
}

} // namespace artgen
