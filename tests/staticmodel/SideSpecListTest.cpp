#include "staticmodel/SideSpecList.h"
#include "engine/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using staticmodel::SideSpec;
using staticmodel::SideSpecList;

TEST(SideSpecList, LoadsTheFolderAndRefusesACodeMismatch)
{
    engine::FileUtils files(testsupport::fixturePath("side-specs").string());
    testsupport::LogCapture log;
    SideSpecList sides(files);
    // green and nameless; amber.json says "Amber"; green.json.bak does not end with ".json".
    EXPECT_EQ(sides.size(), 2u);
    EXPECT_TRUE(log.contains("side spec code mismatch 'amber' 'Amber'"));

    const SideSpec* green = sides.get("green");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->getCode(), "green");
    EXPECT_EQ(green->getDisplayName(), "Green");
    EXPECT_EQ(green->getCollective(), "the Greens");
    EXPECT_EQ(green->getFallbackCode(), "blue");
    EXPECT_EQ(sides.get("green"), green);
    EXPECT_EQ(sides.findByDisplayName("Green"), green);
    EXPECT_EQ(sides.findByDisplayName("Backup"), nullptr);
    EXPECT_EQ(green->getColour().r, 10);
    EXPECT_EQ(green->getColour().g, 200);
    EXPECT_EQ(green->getColour().b, 30);

    // A file without "displayName" is kept with an empty one.
    const SideSpec* nameless = sides.get("nameless");
    ASSERT_NE(nameless, nullptr);
    EXPECT_EQ(nameless->getDisplayName(), "");
    // Without a colour its units are drawn untinted.
    EXPECT_EQ(nameless->getColour().r + nameless->getColour().g + nameless->getColour().b, 3 * 255);
    EXPECT_EQ(sides.findByDisplayName(""), nameless);
}

TEST(SideSpecList, FailedCodesAreTriedAgainAndMustBePlainNames)
{
    engine::FileUtils files(testsupport::fixturePath("side-specs").string());
    SideSpecList sides(files);
    for (int attempt = 0; attempt < 2; ++attempt) {
        testsupport::LogCapture log;
        EXPECT_EQ(sides.get("missing"), nullptr);
        EXPECT_TRUE(log.contains("SideSpecList: cannot find 'data/sides/missing.json'")) << attempt;
        testsupport::LogCapture mismatch;
        EXPECT_EQ(sides.get("amber"), nullptr);
        EXPECT_TRUE(mismatch.contains("side spec code mismatch 'amber' 'Amber'")) << attempt;
    }
    // Codes also come from saved games and the network: no path may be built from them.
    for (const char* code : { "../sides/green", "/etc/passwd", "", "..", "a\\b" }) {
        testsupport::LogCapture log;
        EXPECT_EQ(sides.get(code), nullptr) << code;
        EXPECT_TRUE(log.contains("SideSpecList: invalid side code")) << code;
    }
    EXPECT_EQ(sides.size(), 2u);
}

TEST(SideSpecList, SampleSides)
{
    engine::FileUtils files(testsupport::sourceDir().string());
    SideSpecList sides(files);
    ASSERT_EQ(sides.size(), 7u);
    std::set<std::string> names;
    for (const char* code : { "blue", "red", "green", "yellow", "grey", "purple", "french" }) {
        const SideSpec* side = sides.get(code);
        ASSERT_NE(side, nullptr) << code;
        EXPECT_EQ(side->getCode(), code);
        EXPECT_FALSE(side->getDisplayName().empty()) << code;
        EXPECT_FALSE(side->getCollective().empty()) << code;
        // Sides are found again by display name, so no two may share one.
        EXPECT_TRUE(names.insert(side->getDisplayName()).second) << code;
        EXPECT_EQ(sides.findByDisplayName(side->getDisplayName()), side) << code;
        // Each falls back on another side the sample data has.
        EXPECT_NE(side->getFallbackCode(), code);
        EXPECT_NE(sides.get(side->getFallbackCode()), nullptr) << code;
    }
    EXPECT_EQ(sides.size(), 7u);
    // The two sides of every sample scenario are told apart by their units' tint.
    const SideSpec::Colour& blue = sides.get("blue")->getColour();
    const SideSpec::Colour& red = sides.get("red")->getColour();
    EXPECT_GT(blue.b, blue.r);
    EXPECT_GT(red.r, red.b);
}
