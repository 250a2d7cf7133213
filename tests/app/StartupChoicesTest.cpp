// The start-up's choices: window size, HD art, art folders, content scale, search paths.
#include "app/StartupChoices.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace app;

TEST(StartupChoices, WindowSizeFromTheScreenResolutionSetting)
{
    struct Case {
        const char* text;
        int width;
        int height;
    };
    // 480x320 is still accepted, but if either number is too small the whole default of 1280x720
    // comes back, so 800x200 does not keep its 800. Blanks before a number and anything after the
    // second one are ignored. A missing number or one too large for an int also gives the default.
    for (const Case& c : { Case { "1920x1080", 1920, 1080 }, Case { "480x320", 480, 320 },
             Case { "1280x800x3", 1280, 800 }, Case { " 1024x 768", 1024, 768 },
             Case { "800x200", 1280, 720 }, Case { "479x900", 1280, 720 }, Case { "-800x-600", 1280, 720 },
             Case { "1024", 1280, 720 }, Case { "", 1280, 720 }, Case { "99999999999x800", 1280, 720 } }) {
        const WindowSize size = parseWindowSize(c.text);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }
    testsupport::LogCapture log;
    // Text that is no number falls back too, and the log line carries the text of the exception
    // std::stoi throws.
    EXPECT_EQ(parseWindowSize("widex800").width, 1280);
    EXPECT_TRUE(log.contains("Can't parse resolution config stoi"));
}

TEST(StartupChoices, TextureResolutionDecidesWhetherHDArtIsWanted)
{
    // An explicit high or standard overrules the second argument; only auto follows it.
    EXPECT_TRUE(wantsHDArt("high", false));
    EXPECT_FALSE(wantsHDArt("standard", true));
    EXPECT_TRUE(wantsHDArt("auto", true));
    EXPECT_FALSE(wantsHDArt("auto", false));
    for (const char* value : { "high", "standard", "auto" })
        EXPECT_TRUE(isValidTextureRes(value)) << value;
    for (const char* value : { "", "High", "ultra" })
        EXPECT_FALSE(isValidTextureRes(value)) << value;
}

TEST(StartupChoices, MemoryAndWishChooseTheArtFoldersAndScale)
{
    struct Case {
        uint64_t memory;
        bool hdWanted;
        bool largeWindow;
        std::vector<std::string> folders;
        float scale;
        bool hdMode;
        bool lowMemoryOverride;
    };
    const uint64_t enough = HD_MEMORY_THRESHOLD;
    // HD comes first only when it is wanted and memory reaches the threshold, which itself counts
    // as enough. The override needs memory below the threshold together with a large window,
    // whatever the wish: the second row lacks the window, the third the shortage.
    for (const Case& c : {
             Case { enough, true, false, { "art/hd", "art/sd" }, 2.0f, true, false },
             Case { enough - 1, true, false, { "art/sd", "art/hd" }, 1.0f, false, false },
             Case { enough, false, true, { "art/sd", "art/hd" }, 1.0f, false, false },
             Case { enough - 1, false, true, { "art/sd", "art/hd" }, 1.0f, false, true },
             Case { 0, true, true, { "art/sd", "art/hd" }, 1.0f, false, true },
         }) {
        const ArtResolution art = chooseArtResolution(c.memory, c.hdWanted, c.largeWindow, true);
        EXPECT_EQ(art.folders, c.folders) << c.memory << " " << c.hdWanted;
        EXPECT_EQ(art.contentScaleFactor, c.scale) << c.memory << " " << c.hdWanted;
        EXPECT_EQ(art.hdMode, c.hdMode) << c.memory << " " << c.hdWanted;
        EXPECT_EQ(art.lowMemoryDefinitionOverride, c.lowMemoryOverride) << c.memory << " " << c.largeWindow;
    }
    EXPECT_EQ(enough, 1920ull << 20);
    // With the last argument false the same folders are named without the art/ prefix.
    EXPECT_EQ(
        chooseArtResolution(enough, true, false, false).folders, (std::vector<std::string> { "hd", "sd" }));
}

TEST(StartupChoices, SearchPathsFollowTheArtAndTheDesignRatio)
{
    ArtResolution art;
    art.folders = { "art/hd", "art/sd" };
    EXPECT_EQ(buildSearchPaths(art, "16_10", true),
        (std::vector<std::string> { "art/hd", "art/sd", "cs_16_10", "cs", "art" }));
    // 13_6 has 16_9 as a second choice before plain cs, while 16_10 above goes straight to cs.
    EXPECT_EQ(buildSearchPaths(art, "13_6", true),
        (std::vector<std::string> { "art/hd", "art/sd", "cs_13_6", "cs_16_9", "cs", "art" }));
    art.folders = { "sd", "hd" };
    // The false drops the closing art entry; the art folders keep the order they are given in.
    EXPECT_EQ(
        buildSearchPaths(art, "16_9", false), (std::vector<std::string> { "sd", "hd", "cs_16_9", "cs" }));
}
