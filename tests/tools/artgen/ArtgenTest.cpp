/*
 * Runs the artgen tool into temporary folders and checks what it leaves there. One test compares
 * two complete runs byte for byte and holds the file names to a fixed list, leaving out the sheets
 * and sounds that other tests cover. The other loads one run's output through the engine's own
 * file, texture and sprite frame classes, once for sd/ and once for hd/, and checks that sizes in
 * the second are twice those in the first. Both need the artgen binary beside the test binary.
 */
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"

#include <gtest/gtest.h>
#include <map>
#include <tuple>

using namespace engine;
using testsupport::TempDir;

namespace
{

// Maps each regular file below root to its bytes. The keys are paths relative to root, so trees in
// two different temporary folders can compare equal, and the map keeps them sorted, which the
// expected name list relies on. Folders themselves leave no entry, so an empty one goes unnoticed.
std::map<std::string, std::string> readTree(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()]
                = testsupport::readFile(entry.path());
    return files;
}

// Returns the tool's exit status, 0 meaning success. The path goes into the command unquoted, so
// an empty path leaves the tool with no argument at all; the last check of the first test uses
// this to see the call refused.
int runArtgen(const std::filesystem::path& out)
{
    return testsupport::runCommand(
        (testsupport::binaryDir() / "artgen").string() + " " + out.string() + " 2>&1");
}

} // namespace

TEST(Artgen, WritesTheSameSheetsEveryRun)
{
    // Each run gets its own fresh folder, so the second cannot pass by finding the files of the
    // first.
    TempDir a, b;
    ASSERT_EQ(runArtgen(a.path()), 0);
    ASSERT_EQ(runArtgen(b.path()), 0);
    const auto first = readTree(a.path());
    const auto second = readTree(b.path());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : first) {
        // The sounds and the music: the sound tests check them.
        if (name.compare(0, 3, "sd/") != 0 && name.compare(0, 3, "hd/") != 0)
            continue;
        // The model and effect sheets follow the art catalogue; the art tests check them.
        const std::string folder = name.substr(3, name.find('/', 3) - 3);
        // The folder is the part between "hd/" or "sd/" and the next slash:
        // "hd/tank/tank_move-0.png" gives "tank". A file directly below, such as
        // "hd/core-ingame-alpha.png", has no further slash, so its whole file name is taken and
        // matches no folder here. In tank, the dot in "/tank_move-0." keeps just the files of that
        // one sheet in the checked list. A new catalogued folder must be added here, or its files
        // turn up in names and fail the comparison.
        const bool catalogued = (folder == "tank" && name.find("/tank_move-0.") == std::string::npos)
            || folder == "infantry" || folder == "tank-turret" || folder == "truck" || folder == "aircraft"
            || folder == "hit-small" || folder == "hit-large" || folder == "muzzle-flash"
            || folder == "smoke-puff" || folder == "dust-puff" || folder == "remnants" || folder == "windmill"
            || folder == "house" || folder == "flagpole" || folder == "flagpole-blue"
            || folder == "flagpole-red" || folder == "landing-craft" || folder == "rocket-truck"
            || folder == "busy" || folder == "fog-drift" || folder == "fog-drift-far";
        if (!catalogued)
            names.push_back(name);
    }
    // The exact list below says nothing about the files skipped above, so this bound makes sure
    // that more than 600 of them were written.
    EXPECT_GT(first.size(), names.size() + 600);
    // The order must be that of the map, by byte value: "Default" comes before
    // "campaign-selection-alpha" because capitals sort first, and "core-ingame-4444-green/" before
    // "core-ingame-4444/" because '-' sorts before '/'. The two halves differ on purpose: hd/ has
    // the two map .dat files and splits the 5551-green tiles into sheets 0 and 1, where sd/ has a
    // single sheet without a number.
    EXPECT_EQ(names,
        (std::vector<std::string> { "hd/Default/Button_Disable.png", "hd/Default/Button_Normal.png",
            "hd/Default/Button_Press.png", "hd/campaign-selection-alpha/campaign-selection-alpha.plist",
            "hd/campaign-selection-alpha/campaign-selection-alpha.png",
            "hd/campaign-selection-alpha/map-east.dat", "hd/campaign-selection-alpha/map-west.dat",
            "hd/core-ingame-4444-green/core-ingame-4444-green.plist",
            "hd/core-ingame-4444-green/core-ingame-4444-green.png",
            "hd/core-ingame-4444/core-ingame-4444.plist", "hd/core-ingame-4444/core-ingame-4444.png",
            "hd/core-ingame-5551-green/core-ingame-5551-green0.plist",
            "hd/core-ingame-5551-green/core-ingame-5551-green0.png",
            "hd/core-ingame-5551-green/core-ingame-5551-green1.plist",
            "hd/core-ingame-5551-green/core-ingame-5551-green1.png", "hd/core-ingame-alpha-fow.plist", "hd/core-ingame-alpha-fow.png", "hd/core-ingame-alpha-height.plist",
            "hd/core-ingame-alpha-height.png", "hd/core-ingame-alpha.plist", "hd/core-ingame-alpha.png",
            "hd/core-ingame-la8-ui-ax.plist", "hd/core-ingame-la8-ui-ax.png", "hd/core-ingame-la8.plist",
            "hd/core-ingame-la8.png", "hd/core-ingame/core-ingame.plist", "hd/core-ingame/core-ingame.png",
            "hd/core-ingame/space-panels.plist", "hd/core-ingame/space-panels.png",
            "hd/core-start-4444/core-start-4444.plist", "hd/core-start-4444/core-start-4444.png",
            "hd/counters/counters.plist", "hd/counters/counters.png",
            "hd/data-pack-basic/data-pack-basic.plist", "hd/data-pack-basic/data-pack-basic.png",
            "hd/effects/burning.plist", "hd/effects/burning.png",
            "hd/help/help.plist", "hd/help/help.png",
            "hd/help2-unit-images/help2-unit-images.plist", "hd/help2-unit-images/help2-unit-images.png",
            "hd/losses-meter-enemy-highlight.png", "hd/losses-meter-enemy.png",
            "hd/losses-meter-friendly-highlight.png", "hd/losses-meter-friendly.png",
            "hd/map-preview-random-map-basic/map-preview-random-map-basic.plist",
            "hd/map-preview-random-map-basic/map-preview-random-map-basic.png",
            "hd/previews/previews.plist",
            "hd/previews/previews.png",
            "hd/score-screen-background-defeat-blue/score-screen-background-defeat-blue.plist",
            "hd/score-screen-background-defeat-blue/score-screen-background-defeat-blue.png",
            "hd/score-screen-background-draw-blue/score-screen-background-draw-blue.plist",
            "hd/score-screen-background-draw-blue/score-screen-background-draw-blue.png",
            "hd/score-screen-background-victory-blue/score-screen-background-victory-blue.plist",
            "hd/score-screen-background-victory-blue/score-screen-background-victory-blue.png",
            "hd/symbol-units-0-25/symbol-units-0-25.plist",
            "hd/symbol-units-0-25/symbol-units-0-25.png", "hd/symbol-units-0-5/symbol-units-0-5.plist",
            "hd/symbol-units-0-5/symbol-units-0-5.png", "hd/symbol-units/symbol-units.plist",
            "hd/symbol-units/symbol-units.png", "hd/tank/tank_move-0.plist", "hd/tank/tank_move-0.png",
            "hd/ui-sample/army-line-secondary.png", "hd/ui-sample/army-line.png",
            "hd/ui-sample/ui-sample.plist", "hd/ui-sample/ui-sample.png", "sd/Default/Button_Disable.png",
            "sd/Default/Button_Normal.png", "sd/Default/Button_Press.png",
            "sd/campaign-selection-alpha/campaign-selection-alpha.plist",
            "sd/campaign-selection-alpha/campaign-selection-alpha.png",
            "sd/core-ingame-4444-green/core-ingame-4444-green.plist",
            "sd/core-ingame-4444-green/core-ingame-4444-green.png",
            "sd/core-ingame-4444/core-ingame-4444.plist", "sd/core-ingame-4444/core-ingame-4444.png",
            "sd/core-ingame-5551-green/core-ingame-5551-green.plist",
            "sd/core-ingame-5551-green/core-ingame-5551-green.png", "sd/core-ingame-alpha-fow.plist", "sd/core-ingame-alpha-fow.png", "sd/core-ingame-alpha-height.plist",
            "sd/core-ingame-alpha-height.png", "sd/core-ingame-alpha.plist", "sd/core-ingame-alpha.png",
            "sd/core-ingame-la8-ui-ax.plist", "sd/core-ingame-la8-ui-ax.png", "sd/core-ingame-la8.plist",
            "sd/core-ingame-la8.png", "sd/core-ingame/core-ingame.plist", "sd/core-ingame/core-ingame.png",
            "sd/core-ingame/space-panels.plist", "sd/core-ingame/space-panels.png",
            "sd/core-start-4444/core-start-4444.plist", "sd/core-start-4444/core-start-4444.png",
            "sd/counters/counters.plist", "sd/counters/counters.png",
            "sd/data-pack-basic/data-pack-basic.plist", "sd/data-pack-basic/data-pack-basic.png",
            "sd/effects/burning.plist", "sd/effects/burning.png",
            "sd/help/help.plist", "sd/help/help.png",
            "sd/help2-unit-images/help2-unit-images.plist", "sd/help2-unit-images/help2-unit-images.png",
            "sd/losses-meter-enemy-highlight.png", "sd/losses-meter-enemy.png",
            "sd/losses-meter-friendly-highlight.png", "sd/losses-meter-friendly.png",
            "sd/map-preview-random-map-basic/map-preview-random-map-basic.plist",
            "sd/map-preview-random-map-basic/map-preview-random-map-basic.png",
            "sd/previews/previews.plist",
            "sd/previews/previews.png",
            "sd/score-screen-background-defeat-blue/score-screen-background-defeat-blue.plist",
            "sd/score-screen-background-defeat-blue/score-screen-background-defeat-blue.png",
            "sd/score-screen-background-draw-blue/score-screen-background-draw-blue.plist",
            "sd/score-screen-background-draw-blue/score-screen-background-draw-blue.png",
            "sd/score-screen-background-victory-blue/score-screen-background-victory-blue.plist",
            "sd/score-screen-background-victory-blue/score-screen-background-victory-blue.png",
            "sd/symbol-units-0-25/symbol-units-0-25.plist",
            "sd/symbol-units-0-25/symbol-units-0-25.png", "sd/symbol-units-0-5/symbol-units-0-5.plist",
            "sd/symbol-units-0-5/symbol-units-0-5.png", "sd/symbol-units/symbol-units.plist",
            "sd/symbol-units/symbol-units.png", "sd/tank/tank_move-0.plist", "sd/tank/tank_move-0.png",
            "sd/ui-sample/army-line-secondary.png", "sd/ui-sample/army-line.png",
            "sd/ui-sample/ui-sample.plist", "sd/ui-sample/ui-sample.png" }));
    // Compares names and contents of all files, those left out of the list included. EXPECT_TRUE
    // on the finished comparison keeps a failure from printing the bytes of every sheet, as
    // EXPECT_EQ on the maps would.
    EXPECT_TRUE(first == second) << "byte for byte";
    EXPECT_NE(runArtgen(""), 0) << "no folder given";
}

TEST(Artgen, SheetsHoldTheTilesTheModReadsInBothResolutions)
{
    TempDir out;
    ASSERT_EQ(runArtgen(out.path()), 0);
    // One resolution: its search folder, whether its tile sheet is split into numbered parts, and
    // the tile size in pixels. The sizes of the other pictures are derived from the tile size
    // further down, so a new case needs no more than this.
    struct Case {
        const char* folder;
        bool numbered;
        float tileWidth, tileHeight;
    };
    for (const Case& c : { Case { "sd/", false, 64, 56 }, Case { "hd/", true, 128, 112 } }) {
        // Both cases ask for the same relative names, and the search path alone decides whether
        // the sd/ or the hd/ file answers. The file and cache objects are made anew in each round,
        // so nothing loaded for one resolution can satisfy a lookup in the other.
        FileUtils files(out.str());
        files.setSearchPaths({ c.folder });
        // The high-definition tiles lie in numbered parts, found as the mod finds them.
        std::vector<std::string> parts;
        // Fills parts with sheet paths without their ".plist", which the loading below appends. In
        // hd/ it must find two; in sd/ it must find none, since the single sheet there carries no
        // number, and that sheet's path is then added by hand.
        t2d::utils::findNumberedPlists(files, "core-ingame-5551-green", parts);
        EXPECT_EQ(parts.size(), c.numbered ? 2u : 0u) << c.folder;
        if (!c.numbered)
            parts.push_back("core-ingame-5551-green/core-ingame-5551-green");

        TextureCache textures(files);
        SpriteFrameCache frames(files, textures);
        // All parts are loaded before the first lookup, so a tile is found whichever part holds
        // it.
        for (const std::string& part : parts)
            ASSERT_TRUE(frames.addSpriteFramesWithFile(part + ".plist")) << part;
        for (const char* name : { "open01.png", "open63.png", "water63.png" }) {
            SpriteFrame* tile = frames.getSpriteFrameByName(std::string("core-ingame-5551-green/") + name);
            ASSERT_NE(tile, nullptr) << c.folder << name;
            // The original size is that of the picture before trimming, the rect that of the area
            // stored in the sheet. Asking for the full tile size in both means that tiles must be
            // stored untrimmed, unlike the tank frames below.
            EXPECT_EQ(tile->getOriginalSizeInPixels(), Size(c.tileWidth, c.tileHeight)) << name;
            EXPECT_EQ(tile->getRectInPixels().size, Size(c.tileWidth, c.tileHeight)) << name;
        }
        // The mod reads the tile size from the entry's "frame" text.
        const ValueMap sheet = files.getValueMapFromFile(parts[0] + ".plist");
        // Looks in the first part alone, so open01.png has to stay in the sheet that
        // findNumberedPlists lists first.
        const PlistValue* open = sheet.at("frames").find("core-ingame-5551-green/open01.png");
        ASSERT_NE(open, nullptr);
        Rect rect;
        ASSERT_TRUE(parseRectText(open->find("frame")->asString(), rect));
        EXPECT_EQ(rect.size, Size(c.tileWidth, c.tileHeight));

        // Tank frames are 48 pixels square for a tile height of 56, so hd/ with its 112 gives 112
        // / 56 * 48 = 96. Trimming must make the stored rect narrower while the original size
        // stays square.
        ASSERT_TRUE(frames.addSpriteFramesWithFile("tank/tank_move-0.plist"));
        int turned = 0;
        for (int i = 0; i < 4; ++i) {
            SpriteFrame* f = frames.getSpriteFrameByName("tank_move-0/000" + std::to_string(i) + ".png");
            ASSERT_NE(f, nullptr) << i;
            EXPECT_EQ(f->getOriginalSizeInPixels(), Size(c.tileHeight / 56 * 48, c.tileHeight / 56 * 48));
            EXPECT_LT(f->getRectInPixels().size.width, f->getOriginalSizeInPixels().width) << "trimmed";
            turned += f->isRotated() ? 1 : 0;
        }
        // One turned frame among the four is enough; which one it is depends on the drawn shapes
        // and is left open.
        EXPECT_GE(turned, 1) << "taller frames are stored turned";

        // Widget pictures and the default button images, twice as large in HD.
        const float scale = c.tileWidth / 64;
        // The path arrow's pieces, white and black, on a regular hex that turns onto itself.
        ASSERT_TRUE(frames.addSpriteFramesWithFile("core-ingame-alpha.plist"));
        // A regular hex 64 wide across its flat sides is 64 * 2 / sqrt(3), about 73.9, high. Hence
        // 74 here, or 148 in hd/, where the flattened map tiles have 56 and 112. The "-f" endings
        // are asked for on piece 5 alone.
        for (const char* piece : { "0", "0t", "1", "1t", "2", "2t", "3", "3t", "4", "4t", "5", "5t", "5-f", "5t-f" }) {
            SpriteFrame* f = frames.getSpriteFrameByName(std::string("core-ingame-alpha/arrow") + piece + ".png");
            ASSERT_NE(f, nullptr) << c.folder << piece;
            EXPECT_EQ(f->getOriginalSizeInPixels(), Size(64 * scale, 74 * scale)) << piece;
        }
        ASSERT_TRUE(frames.addSpriteFramesWithFile("ui-sample/ui-sample.plist"));
        // The entries must all deduce to the same tuple type for the braced list to compile, so
        // the sizes need their f suffix. In hd/ the button comes to 128 by 48.
        for (const auto& [name, w, h] : { std::tuple { "button-normal.png", 64.0f, 24.0f },
                 std::tuple { "panel.png", 24.0f, 24.0f }, std::tuple { "slider-ball.png", 16.0f, 16.0f } }) {
            SpriteFrame* f = frames.getSpriteFrameByName(std::string("ui-sample/") + name);
            ASSERT_NE(f, nullptr) << name;
            EXPECT_EQ(f->getOriginalSizeInPixels(), Size(w * scale, h * scale)) << name;
        }
        // These are separate image files and not frames of a sheet, so they are loaded through the
        // texture cache directly. Their 48 by 32 becomes 96 by 64 in hd/.
        for (const char* name :
            { "Default/Button_Normal.png", "Default/Button_Press.png", "Default/Button_Disable.png" }) {
            Texture2D* texture = textures.addImage(name);
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_EQ(texture->getContentSizeInPixels(), Size(48 * scale, 32 * scale)) << name;
        }
    }
}
