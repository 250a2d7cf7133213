// The mod loader: the sample mod, the defaults of a mod that gives only its
// required keys, the refusal of every required key and checked value, the tile
// geometry from the terrain sheets and the settings' own rules.
#include "staticmodel/Mod.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "gamerules/tables/TankModifiers.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StatsLayout.h"
#include "support/LoadedMod.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using namespace staticmodel;
using testsupport::LogCapture;

namespace
{

using testsupport::LoadedMod;
using testsupport::modWith;
using testsupport::ModOptions;
using testsupport::requiredKeysOnly;

std::string tileSheets()
{
    return testsupport::fixturePath("tile-sheets").string();
}

} // namespace

TEST(Mod, SampleModInStandardAndHighDefinition)
{
    struct Case {
        bool hd;
        const char* art;
        float tileWidth, tileHeight;
    };
    for (const Case& c : { Case { false, "art/sd", 64, 42 }, Case { true, "art/hd", 128, 84 } }) {
        testsupport::TempDir library;
        engine::FileUtils files(testsupport::binaryDir().string() + "/");
        files.setSearchPaths({ c.art });
        core::LaunchOptions options;
        core::Config config(options);
        SideSpecList sides(files);
        LogCapture log;
        Mod mod(files, sides, c.hd, config, 2.0f, 1.0f);
        ASSERT_TRUE(mod.isLoaded()) << c.art;
        EXPECT_TRUE(log.empty()) << log.lines()[0];
        EXPECT_EQ(mod.getTileSize().x, c.tileWidth) << c.art;
        EXPECT_EQ(mod.getTileSize().y, c.tileHeight) << c.art;
        EXPECT_FLOAT_EQ(mod.getHexSpacing().x, c.tileWidth / 1.1547005f);
        EXPECT_EQ(&mod.getSideSpecList(), &sides);
        EXPECT_EQ(mod.getEra(), Era::WW2);
        EXPECT_EQ(mod.getHitPointsFontSize(), 26) << "13 at a content scale of 2";
        EXPECT_EQ(mod.getGeneralUIFont(), "fonts/DejaVuSans.ttf");
        EXPECT_EQ(mod.getHitPointsFont(), "fonts/DejaVuSans-Bold.ttf");
        EXPECT_EQ(mod.getGeneralUIFontSize(), 28);
        EXPECT_EQ(mod.getScenarioListFontSize(), 24);
        EXPECT_TRUE(mod.hasHudWindow("map-overlay"));
        EXPECT_FALSE(mod.hasHudWindow("start-menu"));
        EXPECT_EQ(mod.getMultiplayerProduct(), "tessel-ww2");
        // The patch number is the build number of data/build.txt.
        EXPECT_EQ(mod.getMultiplayerVersion(), t2d::utils::VersionNumber(1, 2, 1));
        EXPECT_EQ(mod.getMaxHealthBarValue(), 10);
        EXPECT_EQ(mod.getStatMaximum("StrengthArmoured"), 8.0f);
        EXPECT_EQ(mod.getAllianceColour("axis"), engine::Color3B(190, 50, 40));
        EXPECT_EQ(mod.getCameraMapBorders().south, 2.0f);
        EXPECT_EQ(mod.getCampaignList().size(), 2u);
        EXPECT_EQ(mod.getScenarioPackList().getCount(), 2u);
        EXPECT_EQ(mod.getTankModifiers().get(1).amount, 1.0f);
        ASSERT_NE(mod.getLossesMeter(1), nullptr);
        EXPECT_EQ(mod.getLossesMeter(2), nullptr);
        EXPECT_EQ(mod.getAchievementDefinitions().getCompletedCampaignSteamName(), "CAMPAIGN_");
        EXPECT_EQ(mod.getStatsLayout().getScale(), 2.0f);
        EXPECT_TRUE(mod.isAnimatedFogOfWarBaseTerrain(t2d::utils::internString("water")));
        EXPECT_FALSE(mod.isAnimatedFogOfWarBaseTerrain(t2d::utils::internString("open")));
    }
}

TEST(Mod, RequiredKeysOnlyGiveTheDefaults)
{
    LogCapture log;
    LoadedMod mod(requiredKeysOnly());
    ASSERT_TRUE(mod->isLoaded());
    // No terrain sheet: the default tile and what follows from it.
    EXPECT_TRUE(log.contains("Mod: cannot find core-ingame-5551-green/core-ingame-5551-green.plist"));
    EXPECT_TRUE(log.contains("Did not find a tile called core-ingame-5551-green/open01.png"));
    EXPECT_EQ(mod->getTileSize(), engine::Vec2(48, 32));
    EXPECT_EQ(mod->getHexSpacing().x, 41.569221f);
    EXPECT_EQ(mod->getHexSpacing().y, 32.0f);
    EXPECT_EQ(mod->getCameraTilt(), 0.69226807f);
    EXPECT_EQ(mod->getAirElevationProjection(), 0.6382848f);
    EXPECT_EQ(mod->getHeightProjection(), 0.6382848f);

    EXPECT_EQ(mod->getScenarioPackList().getCount(), 0u);
    EXPECT_EQ(mod->getTankModifiers().get(6).amount, 0.0f);
    EXPECT_EQ(mod->getTankModifiers().get(6).description, "CoverFromHills");
    EXPECT_EQ(mod->getLeadershipModifiers().get(19).amount, 0);
    EXPECT_EQ(mod->getMultiplayerProduct(), "");
    EXPECT_EQ(mod->getMultiplayerVersion().getMajor(), 1);
    EXPECT_EQ(mod->getApplicationId(), "");

    EXPECT_EQ(mod->getGeneralUIFontSize(), 32);
    EXPECT_EQ(mod->getScenarioListFontSize(), 32) << "the general UI font size";
    EXPECT_EQ(mod->getGeneralUIFontColour(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(mod->getOverlayButtonsTexture(), "core-ingame");
    EXPECT_EQ(mod->getDeploymentPreviewTexture(), "help2-unit-images");
    EXPECT_EQ(mod->getMainMenuWindow(), "main-menu");
    EXPECT_FALSE(mod->hasHudWindow("map-overlay")) << "an empty list is valid";
    EXPECT_EQ(mod->getStrategicEnemyDistance(), 4);
    EXPECT_TRUE(mod->showSelectionAllegiance());
    EXPECT_TRUE(mod->showModernUnitTerrain());
    EXPECT_EQ(mod->getStatMaximum("Speed"), 5.0f);
    EXPECT_EQ(mod->getCameraMapBorders().south, 1.775f);
    EXPECT_EQ(mod->getCameraMapBorders().west, 1.5f);
    EXPECT_EQ(mod->getAreaOutlineColour(), engine::Color3B(255, 127, 0));
    EXPECT_EQ(mod->getHexHighlightColourCharge(), engine::Color3B(255, 255, 0));
    EXPECT_EQ(mod->getLoadProgressColour(), engine::Color4B(255, 255, 255, 127));
    EXPECT_EQ(mod->getHelpUnitImageScale(), 1.5f);
    EXPECT_EQ(mod->getLongRangeCutoff(), 1024);
    EXPECT_EQ(mod->getMinArmySize(), 50);
    EXPECT_EQ(mod->getMaxArmySize(), 200);
    EXPECT_EQ(mod->getArmySizeIncrement(), 25);
    EXPECT_EQ(mod->getDefaultArmySize(), 200);
    EXPECT_EQ(mod->getOffMapSurfaceUnitRange(), 3);
    EXPECT_EQ(mod->getOverwatchProbabilityThreshold(), 0.25f);
    EXPECT_EQ(mod->getAllianceColour("allies"), engine::Color3B::WHITE);
    EXPECT_EQ(mod->getLossesMeter(0), nullptr);
    EXPECT_EQ(mod->getActionDurationLimit(), 100.0);
}

TEST(Mod, EveryRequiredKeyAndCheckedValueIsRefusedWithItsName)
{
    struct Case {
        const char* changes;
        const char* reason;
    };
    const Case cases[] = {
        { R"({"hexterrains": null})", "'hexterrains' is missing" },
        { R"({"interpenetrationtypes": null})", "'interpenetrationtypes' is missing" },
        { R"({"secondaryhexterrains": null})", "'secondaryhexterrains' is missing" },
        { R"({"hexsideterrains": null})", "'hexsideterrains' is missing" },
        { R"({"hillheight": null})", "'hillheight' is missing" },
        { R"({"hillheight": "high"})", "'hillheight' must be a number" },
        { R"({"physicsgroundscale": null})", "'physicsgroundscale' is missing" },
        { R"({"physicsgroundscale": 0})", "'physicsgroundscale' must not be 0" },
        { R"({"accelerationduetogravity": null})", "'accelerationduetogravity' is missing" },
        { R"({"era": null})", "'era' is missing" },
        { R"({"era": 5})", "'era' must be a string" },
        { R"({"campaigns": null})", "'campaigns' is missing" },
        { R"({"achievements": null})", "'achievements' is missing" },
        { R"({"generaluifont": null})", "'generaluifont' is missing" },
        { R"({"hitpointsfont": 12})", "'hitpointsfont' must be a string" },
        { R"({"hitpointsfontsize": null})", "'hitpointsfontsize' is missing" },
        { R"({"hitpointsfontsize": -1})", "'hitpointsfontsize' must be a non-negative integer" },
        { R"({"hitpointsfontsize": 12.5})", "'hitpointsfontsize' must be a non-negative integer" },
        { R"({"scenariolistfontsize": -3})", "'scenariolistfontsize' must be a non-negative integer" },
        { R"({"hudWindows": null})", "'hudWindows' is missing" },
        { R"({"hudWindows": "map-overlay"})", "'hudWindows' must be an array" },
        { R"({"hudWindows": ["map-overlay", 3]})", "hudWindows[1]: must be a string" },
        { R"({"overlayButtonsTexture": 1})", "'overlayButtonsTexture' must be a string" },
        { R"({"statMaxima": [8]})", "'statMaxima' must be an object" },
        { R"({"statMaxima": {"Speed": "8"}})", "statMaxima.Speed: must be a number" },
        { R"({"fogOfWarAnimations": ["fog", null]})", "fogOfWarAnimations[1]: must be a string" },
        { R"({"cameraMapBorders": {"south": 1, "west": 1, "north": 1}})",
            "cameraMapBorders: 'east' is missing" },
        { R"({"healthBars": true, "maxHealthBarValue": "4"})", "'maxHealthBarValue' must be an integer" },
        { R"({"lossesMeters": [1]})", "lossesMeters[0]" },
        { R"({"tankmodifiers": {"FullCover": {"amount": 1, "description": "x"}}})", "tankmodifiers" },
        { R"({"statslayout": []})", "statslayout" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        LoadedMod mod(modWith(c.changes));
        EXPECT_FALSE(mod->isLoaded()) << c.changes;
        EXPECT_TRUE(log.contains(std::string("Invalid data 'data/mod.json': ") + c.reason))
            << c.changes << "\n"
            << (log.empty() ? "" : log.lines().back());
    }

    // A checked value is only checked where it is read.
    EXPECT_TRUE(LoadedMod(modWith(R"({"maxHealthBarValue": "4"})"))->isLoaded());
    LogCapture log;
    EXPECT_FALSE(LoadedMod("[1, 2]")->isLoaded());
    EXPECT_TRUE(log.contains("Invalid data 'data/mod.json': the top level must be an object"));
}

TEST(Mod, AMissingOrBrokenFileLeavesTheModNotLoaded)
{
    testsupport::TempDir empty;
    engine::FileUtils files(empty.str() + "/");
    core::LaunchOptions options;
    core::Config config(options);
    SideSpecList sides(files);
    LogCapture log;
    EXPECT_FALSE(Mod(files, sides, false, config, 1, 1).isLoaded());
    EXPECT_TRUE(log.contains("Mod: cannot find 'data/mod.json'"));
    EXPECT_FALSE(LoadedMod("{\"era\": ")->isLoaded());
}

TEST(Mod, EraNamesAreExact)
{
    struct Case {
        const char* name;
        Era era;
        bool warned;
    };
    for (const Case& c : { Case { "WW2", Era::WW2, false }, Case { "ww2", Era::WW2, true },
             Case { "COUNT", Era::COUNT, false }, Case { "Ancient", Era::Ancient, false },
             Case { "Modern", Era::Modern, false }, Case { "", Era::WW2, true } }) {
        LogCapture log;
        LoadedMod mod(modWith(std::string(R"({"era": ")") + c.name + "\"}"));
        ASSERT_TRUE(mod->isLoaded()) << c.name;
        EXPECT_EQ(mod->getEra(), c.era) << c.name;
        // The warning names the file a modder has to correct.
        EXPECT_EQ(log.contains(std::string("Invalid era '") + c.name + "' in data/mod.json: read as WW2"), c.warned)
            << c.name;
    }
}

TEST(Mod, TileSizeComesFromTheTerrainSheet)
{
    struct Case {
        const char* tileset;
        bool hd;
        float width, height;
        const char* warning;
    };
    const Case cases[] = {
        // Only "frame": its size, the height at three quarters.
        { "frame-only", false, 96, 64.5f, nullptr },
        // "spriteSourceSize" wins over "frame"; "sourceSize" is not read.
        { "source-size", false, 80, 48, nullptr },
        { "no-size", false, 48, 32,
            "Did not find keys 'spriteSourceSize' or 'frame' in "
            "'core-ingame-5551-no-size/core-ingame-5551-no-size.plist'" },
        // High definition looks through the numbered parts; the first lacks the tile.
        { "numbered", true, 128, 84, nullptr },
        // Standard definition looks for the single sheet only.
        { "numbered", false, 48, 32,
            "Mod: cannot find core-ingame-5551-numbered/core-ingame-5551-numbered.plist" },
        // High definition without numbered parts falls back on the single sheet.
        { "frame-only", true, 96, 64.5f, nullptr },
    };
    for (const Case& c : cases) {
        LogCapture log;
        ModOptions options;
        options.hd = c.hd;
        options.art = tileSheets();
        LoadedMod mod(modWith(std::string(R"({"defaultTerrainTileset": ")") + c.tileset + "\"}"), options);
        ASSERT_TRUE(mod->isLoaded()) << c.tileset;
        EXPECT_EQ(mod->getTileSize(), engine::Vec2(c.width, c.height)) << c.tileset << " hd " << c.hd;
        EXPECT_EQ(mod->getHexSpacing(), engine::Vec2(c.width / 1.1547005f, c.height)) << c.tileset;
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning)) << c.tileset;
        else
            EXPECT_TRUE(log.empty()) << c.tileset << ": " << log.lines()[0];
    }
}

TEST(Mod, ATileTallerThanItsSpacingIsWideGivesNoTiltAndNoMod)
{
    LogCapture log;
    ModOptions options;
    options.art = tileSheets();
    LoadedMod mod(modWith(R"({"defaultTerrainTileset": "tall"})"), options);
    EXPECT_FALSE(mod->isLoaded());
    EXPECT_TRUE(
        log.contains("Invalid data 'data/mod.json': the terrain tile of tile set 'tall' (40 x 60) gives "
                     "no camera tilt"));
}

TEST(Mod, ForcedTopDownCameraKeepsTheTilt)
{
    LoadedMod mod(modWith(R"({"forceTopDownCameraAngle": true})"));
    ASSERT_TRUE(mod->isLoaded());
    EXPECT_EQ(mod->getHeightProjection(), 0.0f);
    EXPECT_EQ(mod->getCameraTilt(), 0.69226807f);
    EXPECT_EQ(mod->getAirElevationProjection(), 0.6382848f);
}

TEST(Mod, FontSizesAreScaledAndRoundedToEven)
{
    struct Case {
        int hitPoints, general;
        float contentScale, generalScale;
        int storedHitPoints, storedGeneral;
    };
    for (const Case& c : { Case { 13, 32, 2.0f, 1.0f, 26, 32 }, Case { 13, 15, 1.5f, 1.5f, 20, 22 },
             Case { 15, 17, 1.5f, 1.5f, 22, 26 }, Case { INT_MAX, 32, 2.0f, 1.0f, INT_MAX, 32 } }) {
        ModOptions options;
        options.contentScale = c.contentScale;
        options.generalScale = c.generalScale;
        LoadedMod mod(modWith("{\"hitpointsfontsize\": " + std::to_string(c.hitPoints)
                          + ", \"generaluifontsize\": " + std::to_string(c.general) + "}"),
            options);
        ASSERT_TRUE(mod->isLoaded());
        EXPECT_EQ(mod->getHitPointsFontSize(), c.storedHitPoints) << c.hitPoints << " x " << c.contentScale;
        EXPECT_EQ(mod->getGeneralUIFontSize(), c.storedGeneral) << c.general << " x " << c.generalScale;
        EXPECT_EQ(mod->getScenarioListFontSize(), c.storedGeneral) << "the scaled general size";
    }
}

TEST(Mod, SettingRules)
{
    {
        LogCapture log;
        LoadedMod mod(modWith(R"({"maxArmySize": 40, "minArmySize": 50, "defaultArmySize": 10})"));
        EXPECT_TRUE(log.contains("maxArmySize = 40 < minArmySize = 50"));
        EXPECT_EQ(mod->getMaxArmySize(), 50);
        EXPECT_EQ(mod->getDefaultArmySize(), 10) << "not checked";
    }
    {
        LogCapture log;
        LoadedMod mod(modWith(R"({"maxArmySize": 50, "minArmySize": 50})"));
        EXPECT_FALSE(log.contains("maxArmySize"));
        EXPECT_EQ(mod->getMaxArmySize(), 50);
    }
    {
        // Health bar values are read only with health bars, and kept in range.
        LoadedMod on(modWith(R"({"healthBars": true, "maxHealthBarValue": 0, "healthBarBorderSize": -3})"));
        EXPECT_EQ(on->getMaxHealthBarValue(), 1);
        EXPECT_EQ(on->getHealthBarBorderSize(), 0);
        LoadedMod off(modWith(R"({"maxHealthBarValue": 7, "healthBarBorderSize": 2})"));
        EXPECT_EQ(off->getMaxHealthBarValue(), 0);
        EXPECT_EQ(off->getHealthBarBorderSize(), 0);
    }
    {
        LoadedMod mod(modWith(
            R"({"statMaxima": {"Speed": 8}, "alliances": {"a": 3, "b": {}, "c": {"colour": [1, 2, 3]}},
            "showSelectionAllegiance": 1, "showModernUnitTerrain": 0, "strategicEnemyDistance": 2.5,
            "morphoffset": [3], "areaoutlinecolour": [256, -1, 7]})"));
        ASSERT_TRUE(mod->isLoaded());
        EXPECT_EQ(mod->getStatMaximum("Speed"), 8.0f);
        EXPECT_EQ(mod->getStatMaximum("Range"), 5.0f);
        EXPECT_EQ(mod->getAllianceColour("a"), engine::Color3B::WHITE);
        EXPECT_EQ(mod->getAllianceColour("b"), engine::Color3B::WHITE);
        EXPECT_EQ(mod->getAllianceColour("c"), engine::Color3B(1, 2, 3));
        EXPECT_TRUE(mod->showSelectionAllegiance()) << "a number is no boolean";
        EXPECT_TRUE(mod->showModernUnitTerrain());
        EXPECT_EQ(mod->getStrategicEnemyDistance(), 4) << "a fraction is no integer";
        EXPECT_EQ(mod->getMorphOffset(), engine::Vec2(0, 0));
        EXPECT_EQ(mod->getAreaOutlineColour(), engine::Color3B(0, 255, 7));
    }
}

TEST(Mod, HeightToLevelRoundsToEvenAndSurvivesNoHillHeight)
{
    LoadedMod mod(modWith(R"({"hillheight": 0.5})"));
    for (const auto& [height, level] : { std::pair { 1.25f, 2 }, { 1.75f, 4 }, { -0.75f, -2 }, { 0.2f, 0 } })
        EXPECT_EQ(mod->heightToLevel(height), level) << height;
    LoadedMod flat(modWith(R"({"hillheight": 0})"));
    ASSERT_TRUE(flat->isLoaded());
    EXPECT_EQ(flat->heightToLevel(3.0f), 0);
}

TEST(Mod, DetailedViewThresholds)
{
    {
        LogCapture log;
        LoadedMod mod(modWith(R"({"detailedViewThresholdArray": [1, 2, 3]})"));
        EXPECT_TRUE(log.contains("Value could not be read while reading JSON. Using default value instead."));
        mod.config().setInt("detailed-view-threshold", 3);
        EXPECT_EQ(mod->getDetailedViewThreshold(), 999.0f);
    }
    LoadedMod mod(modWith(R"({"detailedViewThresholdArray": [1, 2, 3, 4]})"));
    // The setting is read at every call; one outside the table takes its nearest end.
    for (const auto& [setting, threshold] :
        { std::pair { 0, 1.0f }, { 2, 3.0f }, { 3, 4.0f }, { 4, 4.0f }, { -1, 1.0f }, { 1000000, 4.0f } }) {
        mod.config().setInt("detailed-view-threshold", setting);
        EXPECT_EQ(mod->getDetailedViewThreshold(), threshold) << setting;
    }
}
