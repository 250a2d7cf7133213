// The resource manager: a game's sheets loaded once, kept whole past purges and released with
// the game's unload, and the freeing of cached art on request, by command and on a memory
// warning.
#include "drawing/ResourceManager.h"

#include "art/ArtTestTree.h"
#include "art/ModelResourceManager.h"
#include "engine/Clock.h"
#include "events/EventManager.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "staticmodel/ModelSpec.h"
#include "support/LogCapture.h"
#include "support/SilentGameLog.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using testsupport::LogCapture;

namespace
{

struct Resources : arttest::ArtTestTree {
    // Walk facings of 20 MiB each (64 x 80 pixels at 1/32 of a pixel a point).
    explicit Resources(int facings = 1)
    {
        std::string listed;
        spriteFrames.setContentScaleFactor(1.0f / 32);
        for (int f = 0; f < facings; ++f) {
            listed += fmt::format("{}\"tank_Walk-{}/\": 1", f ? ", " : "", f);
            sheet(fmt::format("tank/tank_Walk-{}.plist", f), fmt::format("tank_Walk-{}/", f), 1, 64, 80);
        }
        catalogue("{\"animations\": {" + listed + "}}");
        sheet("ui/ui.plist", "ui/", 2);
        load();
        rapidjson::Document doc;
        doc.Parse(R"({"basetexturename": "tank", "actions": {"Walk": "Walk"}})");
        model = std::make_unique<staticmodel::ModelSpec>(doc, "tank", *artInfo);
        modelResources = std::make_unique<art::ModelResourceManager>(*animations, *artInfo, events, &clock);
        manager = std::make_unique<core::ResourceManager>(commands, *modelResources, spriteFrames, textures);
    }

    // Draws the walk's facing, which loads it and makes it the newest.
    void walk(int facing = 0)
    {
        clock.advanceMilliseconds(5);
        ASSERT_NE(modelResources->getModelResources(*model)
                      ->getActionAnimation(static_cast<int>(staticmodel::ModelAction::Walk))
                      ->getFacingAnimation(facing),
            nullptr);
    }

    engine::ManualClock clock;
    testsupport::SilentGameLog gameLog;
    scripting::EventManager events { gameLog };
    scripting::ScriptMethodFactory scriptMethods;
    scripting::CommandManager commands { scriptMethods };
    std::unique_ptr<staticmodel::ModelSpec> model;
    std::unique_ptr<art::ModelResourceManager> modelResources;
    std::unique_ptr<core::ResourceManager> manager;
};

} // namespace

TEST(ResourceManager, ASheetAddedTwiceLoadsOnceAndSurvivesPurges)
{
    Resources r;
    r.manager->addSpriteSheet("ui/ui.plist");
    ASSERT_TRUE(r.spriteFrames.isSpriteFramesWithFileLoaded("ui/ui.plist"));
    engine::Texture2D* texture = r.textures.getTextureForKey("ui/ui.png");
    ASSERT_NE(texture, nullptr);
    const unsigned references = texture->getReferenceCount();
    r.manager->addSpriteSheet("ui/ui.plist");
    EXPECT_EQ(texture->getReferenceCount(), references);
    EXPECT_EQ(r.manager->getLoadedSheets(), (std::set<std::string> { "ui/ui.plist" }));

    r.manager->freeResources(core::ResourceManager::OnRequest);
    // The running game makes sprites of the frames later: they stay, as does the texture.
    EXPECT_NE(r.spriteFrames.getSpriteFrameByName("ui/0000.png"), nullptr);
    EXPECT_NE(r.spriteFrames.getSpriteFrameByName("ui/0001.png"), nullptr);
    EXPECT_EQ(r.textures.getTextureForKey("ui/ui.png"), texture);
    // A texture nobody keeps is dropped by the same purge.
    ASSERT_NE(r.textures.addImage("ui/ui.png"), nullptr);
    r.textures.addImage("tank/tank_Walk-0.png");
    EXPECT_EQ(r.textures.getTextureCount(), 2u);
    r.manager->freeResources(core::ResourceManager::OnRequest);
    EXPECT_EQ(r.textures.getTextureCount(), 1u);
}

TEST(ResourceManager, CommandAndMemoryWarningFreeTheSameWay)
{
    struct Case {
        const char* how;
        bool warning;
    };
    for (const Case& c : { Case { "command", false }, Case { "request", false }, Case { "warning", true } }) {
        Resources r;
        r.walk();
        // A 20 MiB animation over the 16 MiB budget, but the newest one is always kept.
        LogCapture log;
        if (std::string(c.how) == "command")
            ASSERT_TRUE(r.commands.run("freeResources();"));
        else
            r.manager->freeResources(
                c.warning ? core::ResourceManager::MemoryWarning : core::ResourceManager::OnRequest);
        EXPECT_EQ(log.contains("Received memory warning"), c.warning) << c.how;
        EXPECT_TRUE(r.animations->isCached("tank_Walk-0/")) << c.how;
        // The frames the animation holds are in use and stay.
        EXPECT_NE(r.spriteFrames.getSpriteFrameByName("tank_Walk-0/0000.png"), nullptr) << c.how;
    }
}

TEST(ResourceManager, FreeingRunsTheTightModelBudget)
{
    // Two facings of 20 MiB: the older one goes.
    Resources r(2);
    r.walk(0);
    r.walk(1);
    LogCapture log;
    ASSERT_TRUE(r.commands.run("freeResources();"));
    EXPECT_TRUE(log.contains("Freeing 'tank_Walk-0/'"));
    EXPECT_FALSE(log.contains("Received memory warning"));
    EXPECT_FALSE(r.animations->isCached("tank_Walk-0/"));
    EXPECT_TRUE(r.animations->isCached("tank_Walk-1/"));
    EXPECT_EQ(r.spriteFrames.getSpriteFrameByName("tank_Walk-0/0000.png"), nullptr);
}

TEST(ResourceManager, AGamesSheetsGoWithItsUnloadAndComeBackWholeForTheNext)
{
    Resources r;
    r.manager->addSpriteSheet("ui/ui.plist");
    // A sprite of the first game still on screen when it unloads keeps its frame.
    engine::RefPtr<engine::SpriteFrame> shown(r.spriteFrames.getSpriteFrameByName("ui/0000.png"));
    ASSERT_NE(shown.get(), nullptr);
    r.manager->releaseSpriteSheets();
    EXPECT_TRUE(r.manager->getLoadedSheets().empty());
    EXPECT_EQ(r.spriteFrames.getSpriteFrameByName("ui/0000.png"), nullptr);
    EXPECT_FALSE(r.spriteFrames.isSpriteFramesWithFileLoaded("ui/ui.plist"));
    // No longer kept: the purge after the unload drops the texture once nothing shows it.
    shown = nullptr;
    r.manager->freeResources(core::ResourceManager::OnRequest);
    EXPECT_EQ(r.textures.getTextureForKey("ui/ui.png"), nullptr);

    // The second game's load reads the sheet again, every frame of it.
    r.manager->addSpriteSheet("ui/ui.plist");
    EXPECT_NE(r.spriteFrames.getSpriteFrameByName("ui/0000.png"), nullptr);
    EXPECT_NE(r.spriteFrames.getSpriteFrameByName("ui/0001.png"), nullptr);
    EXPECT_NE(r.textures.getTextureForKey("ui/ui.png"), nullptr);
}

TEST(ResourceManager, ASheetAPurgeTookFramesFromIsReadAgainWhenAdded)
{
    Resources r;
    // Loaded past the manager (a window's layout) and purged while one frame is shown.
    ASSERT_TRUE(r.spriteFrames.addSpriteFramesWithFile("ui/ui.plist"));
    engine::RefPtr<engine::SpriteFrame> shown(r.spriteFrames.getSpriteFrameByName("ui/0000.png"));
    r.manager->freeResources(core::ResourceManager::OnRequest);
    ASSERT_EQ(r.spriteFrames.getSpriteFrameByName("ui/0001.png"), nullptr);
    r.manager->addSpriteSheet("ui/ui.plist");
    EXPECT_NE(r.spriteFrames.getSpriteFrameByName("ui/0001.png"), nullptr);
    EXPECT_EQ(r.spriteFrames.getSpriteFrameByName("ui/0000.png"), shown.get());
}
