// Static item specifications: their layers and terrain, wrongly typed keys,
// unsafe names and the sample house.
#include "staticmodel/StaticItemSpecManager.h"

#include "engine/FileUtils.h"
#include "support/LogCapture.h"
#include "support/ParseJson.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using testsupport::LogCapture;

// The values are spliced into the JSON as they stand, so the string cases carry their own quotes
// and the others stay real booleans.
TEST(StaticItemSpec, AnimatedFlagsAndTerrain)
{
    struct Case {
        const char* value;
        bool animated;
    };
    // The string cases fit a leading number that has to equal 1: "1 tree" and "01" both read as 1,
    // whereas "true" has no number and "2" is a different one. The word "true" therefore only
    // works as a JSON boolean, not in quotes.
    for (const Case& c : { Case { "true", true }, Case { "\"1\"", true }, Case { "\"1 tree\"", true },
             Case { "\"true\"", false }, Case { "\"01\"", true }, Case { "\"2\"", false },
             Case { "false", false } }) {
        StaticItemSpec spec(
            testsupport::parseJson(std::string(R"({"top-animated": )") + c.value + "}"), "item");
        EXPECT_EQ(spec.isTopAnimated(), c.animated) << c.value;
    }

    struct TerrainCase {
        const char* name;
        SecondaryHexTerrainType type;
        bool warned;
    };
    for (const TerrainCase& c : { TerrainCase { "Rocks", SecondaryHexTerrainType::Rocks, false },
             TerrainCase { "rocks", SecondaryHexTerrainType::None, true },
             TerrainCase { "COUNT", SecondaryHexTerrainType::None, true },
             TerrainCase { "MediumWoods", SecondaryHexTerrainType::MediumWoods, false } }) {
        // A new capture for each case keeps a warning from an earlier name out of the check below,
        // which also demands that valid names log nothing.
        LogCapture log;
        StaticItemSpec spec(
            testsupport::parseJson(std::string(R"({"secondary-hex-terrain-type": ")") + c.name + "\"}"),
            "rock");
        EXPECT_EQ(spec.getSecondaryHexTerrainType(), c.type) << c.name;
        EXPECT_EQ(log.contains(std::string("Invalid secondary-hex-terrain-type value in rock: ") + c.name),
            c.warned)
            << c.name;
    }

    // Only the base layer is given. The missing layers read as empty names, the missing delay as 0
    // and the missing flag as false, so callers get no null or error for a layer that is absent.
    StaticItemSpec oneLayer(
        testsupport::parseJson(R"({"base-tile-qualified-name": "statics/wreck.png"})"), "wreck");
    EXPECT_EQ(oneLayer.getName(), "wreck");
    EXPECT_EQ(oneLayer.getBaseTileQualifiedName(), "statics/wreck.png");
    EXPECT_EQ(oneLayer.getTopTileQualifiedName(), "");
    EXPECT_EQ(oneLayer.getMidTileQualifiedName(), "");
    EXPECT_FALSE(oneLayer.isBaseAnimated());
    EXPECT_EQ(oneLayer.getBaseAnimationDelay(), 0);
    EXPECT_EQ(oneLayer.getSecondaryHexTerrainType(), SecondaryHexTerrainType::None);
}

TEST(StaticItemSpecManager, WronglyTypedKeysAndFailedNames)
{
    testsupport::TempDir dir;
    engine::FileUtils files(dir.str() + "/");
    StaticItemSpecManager items(files);
    struct Case {
        const char* json;
        const char* reason;
    };
    // Here a wrong type rejects the whole item, unlike an unknown terrain name, which only warns.
    // The number 1 is refused as a flag although the string "1" is accepted.
    for (const Case& c : { Case { R"({"mid-animated": 1})", "'mid-animated' must be a boolean or a string" },
             Case { R"({"top-animation-delay": 1.5})", "'top-animation-delay' must be an integer" },
             Case { R"({"mid-tile-qualified-name": 3})", "'mid-tile-qualified-name' must be a string" },
             Case { R"({"secondary-hex-terrain-type": 5})",
                 "'secondary-hex-terrain-type' must be a string" } }) {
        // The same file is overwritten for each case. This works only because a failed load is not
        // remembered; otherwise the second case would not log its own reason.
        testsupport::writeFile(dir.path() / "data" / "static-item-specs" / "barn.json", c.json);
        LogCapture log;
        EXPECT_EQ(items.get("barn"), nullptr) << c.json;
        EXPECT_TRUE(log.contains(std::string("Invalid data 'data/static-item-specs/barn.json': ") + c.reason))
            << c.json;
    }
    // Nothing was kept: the mended file is read.
    testsupport::writeFile(
        dir.path() / "data" / "static-item-specs" / "barn.json", R"({"mid-animation-delay": 4})");
    const StaticItemSpec* barn = items.get("barn");
    ASSERT_NE(barn, nullptr);
    EXPECT_EQ(barn->getMidAnimationDelay(), 4);
    // A successful load is remembered: asking again returns the same object, not an equal copy.
    EXPECT_EQ(items.get("barn"), barn);

    // The first name would lead back to the barn.json that exists and has just been loaded, so a
    // null result shows that the name itself is refused and not that a file is missing. "x/barn"
    // shows that a plain subfolder is refused too.
    for (const char* name : { "../static-item-specs/barn", "/etc/hosts", "x/barn" }) {
        LogCapture log;
        EXPECT_EQ(items.get(name), nullptr);
        EXPECT_TRUE(log.contains(std::string("StaticItemSpecManager: refused the name '") + name + "'"))
            << name;
    }
}

TEST(StaticItemSpecManager, SampleHouse)
{
    // This reads the sample data in the source tree, so changing the house there means changing
    // the values expected here.
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    StaticItemSpecManager items(files);
    const StaticItemSpec* house = items.get("house");
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->isTopAnimated());
    EXPECT_EQ(house->getTopAnimationDelay(), 6);
    EXPECT_FALSE(house->isBaseAnimated());
    EXPECT_EQ(house->getBaseTileQualifiedName(), "statics/house-base.png");
    EXPECT_EQ(house->getSecondaryHexTerrainType(), SecondaryHexTerrainType::Fields);
}
