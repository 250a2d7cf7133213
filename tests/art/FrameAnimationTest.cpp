// Frame animations: where a name's sheet lies, frame names, playing by time, the
// manager's cache of loads and failures, freeing, and the sprite factory.
#include "art/FrameAnimation.h"

#include "art/ArtTestTree.h"
#include "art/Frames.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using arttest::ArtTestTree;
using testsupport::LogCapture;

// Follows an animation from its name to its sprite sheet, its frames and the sprites made from
// them. The tests write sheets and a catalogue into an ArtTestTree and call load, which reads the
// catalogue and so has to come after it is written. FrameAnimationManager gives nothing for a name
// the catalogue does not list with frames; for others it loads the sheet and keeps the animation,
// or the miss, until freeAnimation. Some tests leave out load and use FrameAnimation or Frames
// directly on the tree's caches.
TEST(FrameAnimation, SheetOfAName)
{
    ArtTestTree tree;
    testsupport::writeFile(tree.dir.path() / "art/sd/explosion.plist", "");
    testsupport::writeFile(tree.dir.path() / "art/sd/x_turre.plist", "");
    struct Case {
        const char* name;
        const char* sheet; // getSpriteSheetPath with the files above
        const char* listed; // addSpriteSheetPath
    };
    // The last character is dropped, slash or not, and .plist added. With a "_" the folder is the
    // part before it. Without one, getSpriteSheetPath takes a sheet at the top if that file
    // exists, as for explosion/, and otherwise uses the name as folder, as for hit-small/;
    // addSpriteSheetPath has no files to ask and leaves the folder out. The seven characters of
    // _turret are still cut at the "_", which leaves an empty folder: /_turre.plist.
    for (const Case& c : {
             Case { "tank_move-0/", "tank/tank_move-0.plist", "tank/tank_move-0.plist" },
             Case { "tank_standing/", "tank/tank_standing.plist", "tank/tank_standing.plist" },
             Case { "tank-turret_Walk-3/", "tank-turret/tank-turret_Walk-3.plist",
                 "tank-turret/tank-turret_Walk-3.plist" },
             // Ending in "_turret" counts as having no "_" ...
             Case { "x_turret", "x_turre.plist", "x_turre.plist" },
             Case { "ab_turret", "ab_turretab_turre.plist", "ab_turre.plist" },
             // ... but only from eight characters on.
             Case { "_turret", "/_turre.plist", "/_turre.plist" },
             Case { "explosion/", "explosion.plist", "explosion.plist" },
             Case { "hit-small/", "hit-small/hit-small.plist", "hit-small.plist" },
         }) {
        EXPECT_EQ(art::FrameAnimation::getSpriteSheetPath(c.name, tree.files), c.sheet) << c.name;
        std::set<std::string> sheets { "other.plist" };
        art::FrameAnimation::addSpriteSheetPath(sheets, c.name);
        EXPECT_EQ(sheets, (std::set<std::string> { "other.plist", c.listed })) << c.name;
    }
}

TEST(FrameAnimation, FrameNamesHaveAtLeastFourDigits)
{
    // Four digits are a minimum and not a limit: 7 is padded to 0007, 12345 keeps its five.
    for (const auto& [index, name] : { std::pair { 0, "tank_move-0/0000.png" }, { 7, "tank_move-0/0007.png" },
             { 123, "tank_move-0/0123.png" }, { 12345, "tank_move-0/12345.png" } })
        EXPECT_EQ(art::FrameAnimation::frameFileName("tank_move-0/", index), name) << index;
}

TEST(FrameAnimation, PlaysThirtyFramesASecond)
{
    ArtTestTree tree;
    tree.sheet("fire/fire.plist", "fire/", 30);
    tree.catalogue(R"({"animations": {"fire/": 30}, "substitutions": {}})");
    tree.load();
    art::FrameAnimation* fire = tree.animations->getAnimation("fire/");
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->getFrameCount(), 30);
    EXPECT_EQ(fire->getDuration(), 30 * 0.033333335f);
    EXPECT_EQ(fire->getFrameFileName(7), "fire/0007.png");
    struct Case {
        float t;
        int frame; // -1: none
    };
    // The index works out as the time divided by the frame period, rounded down: 0.51 / 0.0333 is
    // 15.3, so frame 15. At 1.02 that gives 30.6, one past the last index, and frame 29 stays; at
    // 1.04 it is 31.2 and there is none.
    for (const Case& c : { Case { 0.0f, 0 }, Case { 0.034f, 1 }, Case { 0.51f, 15 }, Case { 0.99f, 29 },
             // Up to one frame period past the end the last frame stays.
             Case { 1.0f, 29 }, Case { 1.02f, 29 }, Case { 1.04f, -1 }, Case { -0.01f, -1 },
             Case { 1e9f, -1 } }) {
        engine::SpriteFrame* frame = fire->getFrameAtTime(c.t);
        EXPECT_EQ(frame, c.frame < 0 ? nullptr : fire->getFrame(c.frame)) << c.t;
        // getFrame could itself return null and make the comparison above pass, so a frame is
        // asked for explicitly.
        if (c.frame >= 0) {
            EXPECT_NE(frame, nullptr) << c.t;
        }
    }
    for (int i : { -1, 30, 1000 })
        EXPECT_EQ(fire->getFrame(i), nullptr) << i;
    EXPECT_EQ(fire->getFrame(0), tree.spriteFrames.getSpriteFrameByName("fire/0000.png"));
}

TEST(FrameAnimation, FramesStopAtTheFirstMissingNumber)
{
    ArtTestTree tree;
    // Ten frames in the sheet, twelve in the catalogue: the sheet decides what is drawn.
    tree.sheet("tank/tank_Walk-0.plist", "tank_Walk-0/", 10);
    tree.catalogue(R"({"animations": {"tank_Walk-0/": 12}, "substitutions": {}})");
    tree.load();
    art::FrameAnimation* walk = tree.animations->getAnimation("tank_Walk-0/");
    ASSERT_NE(walk, nullptr);
    // Frames 0000 to 0009 exist, so the animation ends before 0010; the catalogue's twelve is
    // neither reached nor changed.
    EXPECT_EQ(walk->getFrameCount(), 10);
    EXPECT_EQ(tree.artInfo->getFrameCount("tank_Walk-0/"), 12);
}

TEST(FrameAnimationManager, OnlyListedNamesLoadAndFailuresStayUntilFreed)
{
    ArtTestTree tree;
    // Both sheets exist, so the null results below come from the catalogue: one name is not in it,
    // the other is listed with 0 frames.
    tree.sheet("unlisted/unlisted.plist", "unlisted/", 3);
    tree.sheet("zero/zero.plist", "zero/", 3);
    tree.catalogue(R"({"animations": {"zero/": 0, "late/": 4}, "substitutions": {}})");
    tree.load();
    for (const char* name : { "unlisted/", "zero/" }) {
        EXPECT_EQ(tree.animations->getAnimation(name), nullptr) << name;
        EXPECT_FALSE(tree.spriteFrames.isSpriteFramesWithFileLoaded(std::string(name) + name + ".plist"))
            << name;
    }

    // A listed animation without a sheet is a remembered miss, even once its sheet appears.
    EXPECT_EQ(tree.animations->getAnimation("late/"), nullptr);
    // A miss is cached like an animation, so isCached is no sign that frames exist.
    EXPECT_TRUE(tree.animations->isCached("late/"));
    tree.sheet("late/late.plist", "late/", 4);
    EXPECT_EQ(tree.animations->getAnimation("late/"), nullptr);
    std::set<std::string> sheets;
    tree.animations->collectMissing(sheets, "late/");
    EXPECT_TRUE(sheets.empty());
    tree.animations->freeAnimation("late/");
    EXPECT_FALSE(tree.animations->isCached("late/"));
    tree.animations->collectMissing(sheets, "late/");
    tree.animations->collectMissing(sheets, "zero/");
    tree.animations->collectMissing(sheets, "unlisted/");
    // After freeing, late/ is collected again, in the form without a folder that
    // addSpriteSheetPath gives. The unlisted name and the one with 0 frames add nothing.
    EXPECT_EQ(sheets, (std::set<std::string> { "late.plist" }));
    art::FrameAnimation* late = tree.animations->getAnimation("late/");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getFrameCount(), 4);
    EXPECT_EQ(tree.animations->getAnimation("late/"), late);
}

TEST(FrameAnimationManager, AFramelessSheetIsAMiss)
{
    ArtTestTree tree;
    tree.sheet("empty/empty.plist", "empty/", 0);
    tree.catalogue(R"({"animations": {"empty/": 2}, "substitutions": {}})");
    tree.load();
    EXPECT_EQ(tree.animations->getAnimation("empty/"), nullptr);
    EXPECT_TRUE(tree.animations->isCached("empty/"));
    // Two frames are on disk now, but the remembered miss still answers.
    tree.sheet("empty/empty.plist", "empty/", 2);
    EXPECT_EQ(tree.animations->getAnimation("empty/"), nullptr);
    // Freeing forgets the miss: the next request looks again (and misses again).
    tree.animations->freeAnimation("empty/");
    EXPECT_FALSE(tree.animations->isCached("empty/"));
    EXPECT_EQ(tree.animations->getAnimation("empty/"), nullptr);
    EXPECT_TRUE(tree.animations->isCached("empty/"));
}

TEST(FrameAnimationManager, FreeingGivesBackTheSheetAndItsTexture)
{
    ArtTestTree tree;
    tree.sheet("tank/tank_Walk-0.plist", "tank_Walk-0/", 3, 64, 40);
    tree.catalogue(R"({"animations": {"tank_Walk-0/": 3}, "substitutions": {}})");
    tree.load();
    art::FrameAnimation* walk = tree.animations->getAnimation("tank_Walk-0/");
    ASSERT_NE(walk, nullptr);
    // 64 x 40 pixels at four bytes each.
    EXPECT_EQ(walk->getMemorySize(), 64 * 40 * 4);
    EXPECT_TRUE(tree.spriteFrames.isSpriteFramesWithFileLoaded("tank/tank_Walk-0.plist"));
    EXPECT_EQ(tree.textures.getTextureCount(), 1u);
    // A sprite still showing a frame keeps it valid after the animation is gone.
    engine::RefPtr<engine::SpriteFrame> held(walk->getFrame(1));
    // From here walk is not to be used; the manager has given up the animation it pointed to.
    tree.animations->freeAnimation("tank_Walk-0/");
    EXPECT_FALSE(tree.animations->isCached("tank_Walk-0/"));
    EXPECT_FALSE(tree.spriteFrames.isSpriteFramesWithFileLoaded("tank/tank_Walk-0.plist"));
    EXPECT_EQ(tree.spriteFrames.getSpriteFrameByName("tank_Walk-0/0000.png"), nullptr);
    EXPECT_EQ(tree.textures.getTextureCount(), 0u);
    EXPECT_EQ(held->getTexture()->getPixelsWide(), 64);
    // Freeing what is not there does nothing.
    tree.animations->freeAnimation("tank_Walk-0/");
    // Freeing is not final: the next request loads the animation again.
    ASSERT_NE(tree.animations->getAnimation("tank_Walk-0/"), nullptr);
}

TEST(FrameAnimation, MemoryIsCountedInPointsAndBitsPerPixel)
{
    struct Case {
        const char* name;
        float scale;
        int bytes;
    };
    // Pixels divided by the scale factor on each side, times the bytes per pixel: 64 x 40 at
    // factor 2 is 32 x 20 x 4 = 2560 bytes, a quarter of the 10240 at factor 1. The 4444 row gives
    // 64 x 40 x 2 = 5120.
    for (const Case& c : { Case { "a/", 1.0f, 64 * 40 * 4 }, Case { "a/", 2.0f, 32 * 20 * 4 },
             // A 4444 texture is counted at two bytes a pixel.
             Case { "a-4444/", 1.0f, 64 * 40 * 2 } }) {
        ArtTestTree tree;
        tree.spriteFrames.setContentScaleFactor(c.scale);
        // Cuts the slash off, so a-4444/ is written to a-4444/a-4444.plist, where a name without
        // "_" is looked for. The pixels are written alike for both names; the name alone tells the
        // 4444 row apart.
        const std::string stem = std::string(c.name).substr(0, std::string(c.name).size() - 1);
        tree.sheet(stem + "/" + stem + ".plist", c.name, 1, 64, 40);
        const art::FrameAnimation animation(c.name, { tree.files, tree.spriteFrames, tree.textures });
        ASSERT_EQ(animation.getFrameCount(), 1) << c.name;
        EXPECT_EQ(animation.getMemorySize(), c.bytes) << c.name << " " << c.scale;
    }
    ArtTestTree tree;
    // A name without a sheet still makes a usable object: no frames, no memory and null at time 0.
    const art::FrameAnimation none("none/", { tree.files, tree.spriteFrames, tree.textures });
    EXPECT_EQ(none.getFrameCount(), 0);
    EXPECT_EQ(none.getMemorySize(), 0);
    EXPECT_EQ(none.getFrameAtTime(0.0f), nullptr);
}

TEST(Frames, MakesScaledSpritesFromNamedFrames)
{
    ArtTestTree tree;
    tree.sheet("ui/ui.plist", "ui/", 2);
    ASSERT_TRUE(tree.spriteFrames.addSpriteFramesWithFile("ui/ui.plist"));
    // The 1.5 shows up in none of the scales expected below; sprites and nodes get the 2.0 on both
    // axes.
    const art::Frames frames(tree.spriteFrames, 2.0f, 1.5f);
    {
        LogCapture log;
        engine::RefPtr<engine::Sprite> sprite = frames.createSprite("ui/0001.png");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getSpriteFrame(), tree.spriteFrames.getSpriteFrameByName("ui/0001.png"));
        EXPECT_EQ(sprite->getScaleX(), 2.0f);
        EXPECT_EQ(sprite->getScaleY(), 2.0f);
        EXPECT_NE(frames.createSpriteIfExists("ui/0000.png"), nullptr);
        EXPECT_NE(frames.createSpriteOrThrow("ui/0000.png"), nullptr);
        EXPECT_TRUE(log.empty());
    }
    {
        // For a missing frame the three makers differ: createSpriteIfExists is silent,
        // createSprite logs, createSpriteOrThrow throws. The silent one is called first, as the
        // empty log could not be shown after createSprite.
        LogCapture log;
        EXPECT_EQ(frames.createSpriteIfExists("ui/0002.png"), nullptr);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(frames.createSprite("ui/0002.png"), nullptr);
        EXPECT_TRUE(log.contains("Missing frame: ui/0002.png"));
    }
    try {
        frames.createSpriteOrThrow("ui/0002.png");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Missing texture ui/0002.png");
    }
    EXPECT_EQ(frames.createSpriteFromFrame(nullptr), nullptr);
    engine::RefPtr<engine::Sprite> empty = frames.createEmptySprite();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
    EXPECT_EQ(empty->getScaleY(), 2.0f);

    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setScale(3.0f, 0.5f);
    // Multiplying works on the scale the node has: 3 x 2 = 6 and 0.5 x 2 = 1. applyScale then sets
    // 2 on both axes in place of what was there.
    frames.multiplyScale(*node);
    EXPECT_EQ(node->getScaleX(), 6.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
    frames.applyScale(*node);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 2.0f);
}
