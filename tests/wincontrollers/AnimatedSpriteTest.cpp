// The busy spinner of the windows: the animation a sprite's texture folder names, the
// frame shown as time passes, and the sprite standing still while hidden.
#include "wincontrollers/AnimatedSprite.h"

#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/catalogue/ArtInfo.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "support/LogCapture.h"
#include "support/UiResources.h"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <unistd.h>

using wincontrollers::AnimatedSprite;

namespace
{

// A 30-frame animation "spin/" (one second) in a folder below the executable's
// directory, where a sprite's texture must lie for its folder to name an animation.
class SpinnerArt
{
public:
    // The order matters: the picture and its plist are written before anything loads them, the
    // catalogue is parsed before ArtInfo is built from it, and the frames are loaded before the
    // sprite asks for the first one by name.
    SpinnerArt()
    {
        std::filesystem::create_directories(root_ / "art/sd/spin");
        // Four by four pixels of four bytes each, all with the same value; the tests never look at
        // the picture itself.
        const engine::Image image(4, 4, std::vector<uint8_t>(4 * 4 * 4, 200));
        const auto bytes = image.encodePNG();
        testsupport::writeFile(root_ / "art/sd/spin/spin.png", std::string(bytes.begin(), bytes.end()));
        std::string entries;
        // Gives spin/0000.png to spin/0029.png, all cut from the same pixel. The frames therefore
        // differ only as objects, which is why the tests compare pointers. The doubled braces are
        // fmt's escapes for single ones in the plist.
        for (int i = 0; i < 30; ++i)
            entries += fmt::format(
                "<key>spin/{:04}.png</key><dict><key>frame</key><string>{{{{0,0}},{{1,1}}}}</string>"
                "<key>offset</key><string>{{0,0}}</string><key>rotated</key><false/>"
                "<key>sourceSize</key><string>{{1,1}}</string></dict>",
                i);
        testsupport::writeFile(root_ / "art/sd/spin/spin.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
                + entries
                + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                  "<key>textureFileName</key><string>spin.png</string></dict></dict></plist>\n");
        // With this search path, "spin/spin.plist" leads to art/sd/spin/spin.plist below root_.
        files.setSearchPaths({ "art/sd/" });
        // The count has to match the 30 frames written above. They make up the one second the test
        // relies on, so a frame lasts 1/30 s.
        catalogue.Parse(R"({"animations": {"spin/": 30}})");
        artInfo = std::make_unique<art::ArtInfo>(catalogue, "spin-catalogue");
        animations = std::make_unique<art::FrameAnimationManager>(*artInfo, files, spriteFrames, textures);
        spriteFrames.addSpriteFramesWithFile("spin/spin.plist");
        // The child's name is what the test hands to AnimatedSprite to find this sprite.
        root->addChild(
            engine::Sprite::createWithSpriteFrame(spriteFrames.getSpriteFrameByName("spin/0000.png")).get(),
            0, "spinner");
    }
    // The animations are dropped before their folder is deleted. The error_code form of remove_all
    // reports a failed deletion without throwing, as an exception leaving a destructor would end
    // the whole test program.
    ~SpinnerArt()
    {
        animations.reset();
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

private:
    // Per process: test shards run side by side in the same build folder.
    std::filesystem::path root_
        = testsupport::binaryDir() / fmt::format("animated-sprite-art-{}", static_cast<long>(getpid()));

public:
    // Members are initialised in the order they are declared: files reads root_, textures needs
    // files, and spriteFrames needs both. Moving root_ below this line would build the path from a
    // string not yet constructed.
    engine::FileUtils files { root_.string() + "/" };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    rapidjson::Document catalogue;
    // Held by pointers because both can only be built in the constructor's body, once the
    // catalogue is parsed and the files are written.
    std::unique_ptr<art::ArtInfo> artInfo;
    std::unique_ptr<art::FrameAnimationManager> animations;
    engine::RefPtr<engine::Node> root = engine::Node::create();
};

} // namespace

TEST(AnimatedSprite, AfterTheLastFrameItStartsAgainAndWhileHiddenItStandsStill)
{
    SpinnerArt art;
    AnimatedSprite spinner(art.root.get(), "spinner", *art.animations);
    ASSERT_NE(spinner.getSprite(), nullptr);
    ASSERT_NE(spinner.getAnimation(), nullptr);
    const art::FrameAnimation& spin = *spinner.getAnimation();
    EXPECT_EQ(spin.getName(), "spin/");
    ASSERT_FLOAT_EQ(spin.getDuration(), 1.0f);

    spinner.update(0.7f);
    EXPECT_FLOAT_EQ(spinner.getTime(), 0.7f);
    // The sprite has to show the very frame object the animation gives for that time, not merely
    // one that looks the same.
    EXPECT_EQ(spinner.getSprite()->getSpriteFrame(), spin.getFrameAtTime(0.7f));
    // Guards the check above: were this the first frame too, a sprite that never moved would pass.
    ASSERT_NE(spin.getFrameAtTime(0.7f), spin.getFrame(0));
    // Past the end: the first frame, not the frame at 0.4 s that carrying the rest would give.
    spinner.update(0.7f);
    // 0.7 + 0.7 = 1.4 s is past the one-second end. The time is set back to exactly 0, hence the
    // exact comparison.
    EXPECT_EQ(spinner.getTime(), 0.0f);
    EXPECT_EQ(spinner.getSprite()->getSpriteFrame(), spin.getFrame(0));
    // Shows that the two outcomes can be told apart: a remainder of 0.4 s would have put another
    // frame on the sprite.
    ASSERT_NE(spin.getFrameAtTime(0.4f), spin.getFrame(0));

    spinner.update(0.3f);
    engine::SpriteFrame* shown = spinner.getSprite()->getSpriteFrame();
    spinner.setVisible(false);
    EXPECT_FALSE(spinner.getSprite()->isVisible());
    // Were the hidden time counted, the clock would stand at 0.8 s here. It stays at 0.3 s, and
    // the 0.2 s after showing the sprite again bring it to 0.5 s.
    spinner.update(0.5f);
    EXPECT_FLOAT_EQ(spinner.getTime(), 0.3f);
    EXPECT_EQ(spinner.getSprite()->getSpriteFrame(), shown);
    spinner.setVisible(true);
    spinner.update(0.2f);
    EXPECT_FLOAT_EQ(spinner.getTime(), 0.5f);

    struct OpacityCase {
        float value;
        int opacity;
    };
    // Fractions are cut off, not rounded, so 127.9 gives 127. Values outside 0 to 255 are held at
    // the nearer end; simply wrapped into a byte, 300 would become 44 and -4 would become 252.
    for (const OpacityCase& c : { OpacityCase { 127.9f, 127 }, OpacityCase { 0, 0 }, OpacityCase { 255, 255 },
             OpacityCase { 300, 255 }, OpacityCase { -4, 0 } }) {
        spinner.setOpacity(c.value);
        EXPECT_EQ(spinner.getSprite()->getOpacity(), c.opacity) << c.value;
    }
}

TEST(AnimatedSprite, ALayoutSpriteFromTheBusyFolderPlaysTheBusyAnimation)
{
    testsupport::UiResources ui;
    engine::RefPtr<engine::Node> root
        = ui.loader.loadFile(testsupport::fixturePath("windows/busy/busy.layout.json").string());
    ASSERT_NE(root, nullptr);
    // The sample catalogue lists "busy/" with the generated art's four frames.
    art::ArtInfo artInfo(ui.files);
    art::FrameAnimationManager animations(artInfo, ui.files, ui.frames, ui.textures);
    AnimatedSprite busy(root.get(), "busySpinner", animations);
    ASSERT_NE(busy.getAnimation(), nullptr);
    EXPECT_EQ(busy.getAnimation()->getName(), "busy/");
    EXPECT_EQ(busy.getAnimation()->getFrameCount(), 4);
    // Two and a half periods fall in the middle of frame 2, counted from 0, so rounding cannot tip
    // the result into a neighbouring frame.
    busy.update(art::ArtInfo::kFramePeriod * 2.5f);
    EXPECT_EQ(busy.getSprite()->getSpriteFrame(), busy.getAnimation()->getFrame(2));

    // No such sprite: silent, and every call does nothing.
    testsupport::LogCapture log;
    AnimatedSprite missing(root.get(), "noSpinner", animations);
    EXPECT_EQ(missing.getSprite(), nullptr);
    EXPECT_EQ(missing.getAnimation(), nullptr);
    missing.update(0.1f);
    missing.setVisible(false);
    missing.setOpacity(10);
    // The capture began just before the constructor, so this covers the failed lookup as well as
    // the three calls after it.
    EXPECT_TRUE(log.empty());
}

// The name is the last folder of the path with its slash kept, as the catalogue's keys have it. It
// is given only if the file lies below the directory with at least one more folder between the
// two; otherwise the name is empty.
TEST(AnimatedSprite, TheTexturesFolderBelowTheExecutableNamesTheAnimation)
{
    struct Case {
        const char* file;
        const char* name;
    };
    // In the second case, hd and spinners are both skipped and only busy/ counts. For
    // /opt/tessel/art/busy.png, the file's own folder is art, directly below the directory, so
    // there is no name. The slash ending "/opt/tessel/" is what tells it from /opt/tessel-old.
    for (const Case& c : {
             Case { "/opt/tessel/art/sd/busy/busy.png", "busy/" },
             Case { "/opt/tessel/art/hd/spinners/busy/busy.png", "busy/" },
             // No folder between the directory and the file's own.
             Case { "/opt/tessel/art/busy.png", "" },
             Case { "/opt/tessel/busy/busy.png", "" },
             Case { "/opt/tessel/busy.png", "" },
             // Elsewhere, or in a directory that only begins like it.
             Case { "/home/art/sd/busy/busy.png", "" },
             Case { "/opt/tessel-old/art/busy/busy.png", "" },
             Case { "", "" },
         })
        EXPECT_EQ(AnimatedSprite::animationNameFor(c.file, "/opt/tessel/"), c.name) << c.file;
}
