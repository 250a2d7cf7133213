/*
 * Writes small plist sheets beside a real PNG in a temporary folder and loads them through a
 * SpriteFrameCache, then looks the frames up by name. The tests cover the sheet formats, who keeps
 * frames and textures alive after a removal, and which sheets or single frames are refused. Data
 * runs from the text helpers through the file on disk to the frame cache, which gets its textures
 * from the shared TextureCache. The last test feeds the point, size and rectangle parsers
 * directly.
 */
#include "engine/SpriteFrameCache.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::TempDir;

namespace
{

// Both arguments go in unescaped and must be finished key and value pairs. Empty metadata gives an
// empty dict, a sheet that names neither format nor texture.
std::string plist(const std::string& frames, const std::string& metadata)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
        + frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

// The rect gives the picture's upright size even when rotated is true: {{0,0},{40,8}} turned
// covers 8 x 40 texels of the sheet.
std::string frame2(const std::string& name, const std::string& rect, const std::string& offset, bool rotated,
    const std::string& source)
{
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect
        + "</string><key>offset</key><string>" + offset + "</string><key>rotated</key><"
        + (rotated ? "true" : "false") + "/><key>sourceSize</key><string>" + source + "</string></dict>";
}

// The member order matters: files is built from dir, textures from files, and frames from both.
// C++ constructs members in the order they are declared and destroys them in reverse, so the frame
// cache goes before what it was built from.
struct Sheets {
    TempDir dir;
    FileUtils files { dir.str() };
    TextureCache textures { files };
    SpriteFrameCache frames { files, textures };

    Sheets()
    {
        std::filesystem::create_directories(dir.path() / "units");
        // The 64 x 32 size is what the bounds cases further down are measured against. Four bytes
        // per texel, all 255, make it opaque white.
        const Image texture(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
        const auto png = texture.encodePNG();
        testsupport::writeFile(dir.path() / "units/units.png", std::string(png.begin(), png.end()));
    }
    void write(const std::string& name, const std::string& text)
    {
        testsupport::writeFile(dir.path() / name, text);
    }
};

} // namespace

TEST(SpriteFrameCache, ReadsFramesOfEachFormatByTheirFullNames)
{
    Sheets s;
    const std::string meta2
        = "<key>format</key><integer>2</integer><key>textureFileName</key><string>units.png</string>";
    s.write("units/units.plist",
        plist(frame2("units/tank.png", "{{2,4},{20,10}}", "{1.5,-2}", false, "{24,16}")
                + frame2("units/mast.png", "{{30,0},{8,20}}", "{0,0}", true, "{8,20}"),
            meta2));
    // Format 3 with its own key names, and format 0 with numbers.
    s.write("units/three.plist",
        plist("<key>units/flag.png</key><dict><key>textureRect</key><string>{{40,2},{6,4}}</string>"
              "<key>spriteOffset</key><string>{0,1}</string><key>spriteSourceSize</key><string>{6,6}</string>"
              "<key>textureRotated</key><false/></dict>",
            "<key>format</key><integer>3</integer><key>textureFileName</key><string>units.png</string>"));
    s.write("units/zero.plist",
        plist(
            "<key>units/dot.png</key><dict><key>x</key><integer>50</integer><key>y</key><integer>20</integer>"
            "<key>width</key><integer>4</integer><key>height</key><integer>4</integer><key>offsetX</"
            "key><real>0</real>"
            "<key>offsetY</key><real>0</real><key>originalWidth</key><integer>6</integer>"
            "<key>originalHeight</key><integer>6</integer></dict>",
            "<key>format</key><integer>0</integer><key>textureFileName</key><string>units.png</string>"));

    // With a factor of 2 the sizes in points are half those in pixels: the tank's 20 x 10 texel
    // rect reads as 10 x 5 and its 24 x 16 source size as 12 x 8.
    s.frames.setContentScaleFactor(2);
    for (const char* sheet : { "units/units.plist", "units/three.plist", "units/zero.plist" })
        ASSERT_TRUE(s.frames.addSpriteFramesWithFile(sheet)) << sheet;
    // Two frames from the first sheet and one from each of the other two.
    EXPECT_EQ(s.frames.getSpriteFrameCount(), 4u);

    SpriteFrame* tank = s.frames.getSpriteFrameByName("units/tank.png");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->getRectInPixels(), Rect(2, 4, 20, 10));
    EXPECT_EQ(tank->getRect(), Rect(1, 2, 10, 5));
    EXPECT_EQ(tank->getOffsetInPixels(), Vec2(1.5f, -2));
    EXPECT_EQ(tank->getOriginalSizeInPixels(), Size(24, 16));
    EXPECT_EQ(tank->getOriginalSize(), Size(12, 8));
    EXPECT_FALSE(tank->isRotated());
    EXPECT_TRUE(s.frames.getSpriteFrameByName("units/mast.png")->isRotated());
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/flag.png")->getOffsetInPixels(), Vec2(0, 1));
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/dot.png")->getOriginalSizeInPixels(), Size(6, 6));
    EXPECT_EQ(s.frames.getSpriteFrameByName("tank.png"), nullptr) << "only full names";

    // Every sheet used the same texture: loading it once.
    const auto textures = s.frames.getTexturesForFile("units/three.plist");
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0], tank->getTexture());
    EXPECT_EQ(s.textures.getTextureCount(), 1u);
}

TEST(SpriteFrameCache, RemovesByFileAndUnusedWhileHeldFramesStayValid)
{
    Sheets s;
    // The metadata is empty, yet the sheet loads: its frames are read by the same keys as in
    // format 2, and the texture found is units.png, which shares the sheet's base name.
    s.write("units/units.plist",
        plist(frame2("units/a.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}")
                + frame2("units/b.png", "{{8,0},{8,8}}", "{0,0}", false, "{8,8}"),
            ""));
    ASSERT_TRUE(s.frames.addSpriteFramesWithFile("units/units.plist"));
    EXPECT_TRUE(s.frames.isSpriteFramesWithFileLoaded("units/units.plist"));
    ASSERT_TRUE(s.frames.addSpriteFramesWithFile("units/units.plist")) << "a second load is no error";

    // The sprite's reference to the frame is what makes a.png count as used in the purge that
    // follows. Nothing but the cache holds b.png.
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(s.frames.getSpriteFrameByName("units/a.png"));
    s.frames.removeUnusedSpriteFrames();
    EXPECT_NE(s.frames.getSpriteFrameByName("units/a.png"), nullptr);
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/b.png"), nullptr);
    // The sheet still counts as loaded with b.png gone, so loading it again has to look for absent
    // frames and cannot stop at that mark.
    EXPECT_TRUE(s.frames.isSpriteFramesWithFileLoaded("units/units.plist"));
    // A sheet loaded in part gets the frames the purge took back; the one a sprite shows
    // stays the same object.
    SpriteFrame* held = s.frames.getSpriteFrameByName("units/a.png");
    ASSERT_TRUE(s.frames.addSpriteFramesWithFile("units/units.plist"));
    EXPECT_NE(s.frames.getSpriteFrameByName("units/b.png"), nullptr);
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/a.png"), held);
    // The same when a frame was taken by name.
    s.frames.removeSpriteFrameByName("units/b.png");
    ASSERT_TRUE(s.frames.addSpriteFramesWithFile("units/units.plist"));
    EXPECT_NE(s.frames.getSpriteFrameByName("units/b.png"), nullptr);
    // Drops b.png again, so the removal by file below works on a sheet that is loaded in part.
    s.frames.removeUnusedSpriteFrames();

    // Unlike the purge, removal by file also takes frames in use out of the cache. The sprite
    // keeps its frame object, which is why its rect can still be read below.
    s.frames.removeSpriteFramesFromFile("units/units.plist");
    EXPECT_EQ(s.frames.getSpriteFrameCount(), 0u);
    EXPECT_FALSE(s.frames.isSpriteFramesWithFileLoaded("units/units.plist"));
    s.textures.removeUnusedTextures();
    EXPECT_EQ(s.textures.getTextureCount(), 1u) << "the sprite still holds the texture through its frame";
    EXPECT_EQ(sprite->getSpriteFrame()->getRectInPixels(), Rect(0, 0, 8, 8));
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 64);

    // Loaded again after the removal.
    ASSERT_TRUE(s.frames.addSpriteFramesWithFile("units/units.plist"));
    // Both names are back in the cache although the sprite still holds a frame from the earlier
    // load.
    EXPECT_EQ(s.frames.getSpriteFrameCount(), 2u);
}

TEST(SpriteFrameCache, RefusesTexturesOutsideTheSheetAndFramesOutsideTheTexture)
{
    Sheets s;
    testsupport::LogCapture log;
    struct Case {
        const char* texture;
        const char* expected;
    };
    // The first path climbs out and comes back to a PNG that exists, so it is refused for its form
    // and not for a missing file.
    for (const Case& c : { Case { "../units/units.png", "outside its folder" },
             Case { "/etc/passwd", "outside its folder" }, Case { "missing.png", "no texture" } }) {
        // The same file name is rewritten for each case, so a refused sheet must not be remembered
        // as loaded, or the next text would not be read.
        s.write("units/bad.plist",
            plist(frame2("units/a.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}"),
                std::string("<key>textureFileName</key><string>") + c.texture + "</string>"));
        EXPECT_FALSE(s.frames.addSpriteFramesWithFile("units/bad.plist")) << c.texture;
        EXPECT_TRUE(log.contains(c.expected)) << c.texture;
        // The frame itself is valid here; without a texture the sheet must add nothing.
        EXPECT_EQ(s.frames.getSpriteFrameCount(), 0u);
    }

    // Bad frames are skipped, good ones kept.
    s.write("units/units.plist",
        plist(frame2("units/ok.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}")
                + frame2("units/wide.png", "{{60,0},{8,8}}", "{0,0}", false, "{8,8}")
                + frame2("units/turned.png", "{{0,0},{40,8}}", "{0,0}", true, "{40,8}")
                + frame2("units/junk.png", "{{0,0},{8}}", "{0,0}", false, "{8,8}")
                + frame2("units/far.png", "{{0,0},{8,8}}", "{1e39,0}", false, "{8,8}"),
            ""));
    // A NaN compares false with every bound, so it must not get that far.
    s.write("units/zero.plist",
        plist("<key>units/nan.png</key><dict><key>x</key><real>nan</real><key>y</key><integer>0</integer>"
              "<key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict>",
            "<key>format</key><integer>0</integer><key>textureFileName</key><string>units.png</string>"));
    // Loading succeeds although the sheet's single frame is dropped: the result speaks for the
    // sheet, not for its frames.
    ASSERT_TRUE(s.frames.addSpriteFramesWithFile("units/zero.plist"));
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/nan.png"), nullptr);
    ASSERT_TRUE(s.frames.addSpriteFramesWithFile("units/units.plist"));
    EXPECT_NE(s.frames.getSpriteFrameByName("units/ok.png"), nullptr);
    // 60 + 8 = 68 passes the texture's width of 64.
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/wide.png"), nullptr);
    // Upright, 40 x 8 would fit. Turned, it needs 40 rows and the texture has 32.
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/turned.png"), nullptr) << "40 texels tall when turned";
    // The size part holds one number where two are needed.
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/junk.png"), nullptr);
    EXPECT_EQ(s.frames.getSpriteFrameByName("units/far.png"), nullptr) << "beyond the float range";
    // wide and turned parse but do not fit, while junk does not parse, so both messages must
    // appear.
    EXPECT_TRUE(log.contains("lies outside its texture"));
    EXPECT_TRUE(log.contains("does not read"));
}

TEST(Types, ReadsPointSizeAndRectangleTexts)
{
    struct Case {
        const char* text;
        bool isSize;
        bool isRect;
    };
    // Spaces and signs are accepted, a missing brace or an extra number is not. 1e999 overflows
    // even a double; 1e39 fits a double but not a float, and both are refused.
    for (const Case& c : { Case { "{96,86}", true, false }, Case { "{ 1.5 , -2 }", true, false },
             Case { "{{2,4},{20,10}}", false, true }, Case { "{{2, 4}, {20, 10}}", false, true },
             Case { "{1,2,3}", false, false }, Case { "{{1,2}}", false, false },
             Case { "{1,x}", false, false }, Case { "1,2", false, false },
             Case { "{{1,2},{3,4}", false, false }, Case { "{1e999,2}", false, false },
             Case { "{1e39,2}", false, false }, Case { "{nan,2}", false, false },
             Case { "", false, false } }) {
        Size size;
        Rect rect;
        Vec2 point;
        // Points and sizes share the {a,b} form, so isSize is the expected answer for both
        // parsers.
        EXPECT_EQ(parseSizeText(c.text, size), c.isSize) << c.text;
        EXPECT_EQ(parsePointText(c.text, point), c.isSize) << c.text;
        EXPECT_EQ(parseRectText(c.text, rect), c.isRect) << c.text;
    }
    Size size;
    ASSERT_TRUE(parseSizeText("{96,86}", size));
    EXPECT_EQ(size, Size(96, 86));
    Rect rect;
    // 20.5 has an exact float value, so comparing for equality is sound.
    ASSERT_TRUE(parseRectText("{{2, 4}, {20.5, 10}}", rect));
    EXPECT_EQ(rect, Rect(2, 4, 20.5f, 10));
}
