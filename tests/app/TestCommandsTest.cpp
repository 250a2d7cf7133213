/*
 * Runs the test commands as script text and checks what they leave in the configuration, the
 * director, the log and the list of sent requests. Each test builds the command object through
 * make(), and the commands can be run only while that object lives. Its constructor resets the
 * automatic-test settings, so it matters whether a test sets them before or after make(). A log
 * capture has to exist before the command whose output it checks.
 */
#include "app/TestCommands.h"

#include "art/Frames.h"
#include "art/MapCapture.h"
#include "core/Config.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "net/ContentInfo.h"
#include "net/PlayerContent.h"
#include "staticmodel/CampaignList.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class TestCommandsTest : public testing::Test
{
protected:
    // Built on demand rather than as a member, so a test can change settings first or destroy the
    // commands early.
    std::unique_ptr<app::TestCommands> make()
    {
        return std::make_unique<app::TestCommands>(sample.commands, sample.config, sample.modelResources,
            std::vector<std::string> { "note one", "note two" }, uiFrames, inGameFrames, sample.mod, *camera,
            capture, contentInfo, sample.graph.playerContent, sample.graph.playerManager, sample.entities,
            sample.positions,
            app::TestCommands::Engine { director, sample.textures, sample.files, " --seen" });
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    engine::ManualClock clock;
    engine::Director director { clock };
    // The 2 is what the sysInfo test expects as the UI general scale; the frames below have 1 for
    // both values.
    art::Frames uiFrames { sample.spriteFrames, 1.0f, 2.0f };
    art::Frames inGameFrames { sample.spriteFrames, 1.0f, 1.0f };
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Camera> camera = engine::Camera::createOrthographic(800, 600, -1, 1);
    art::MapCapture capture { *scene, {}, *camera };
    net::ContentInfo contentInfo { sample.mod, sample.graph.armyBuilderScenarios,
        sample.graph.dataPackScenarios, sample.files };
};

TEST_F(TestCommandsTest, AutomaticTestsAreOffAfterConstruction)
{
    // Switched on before construction, so the zeros below show that the constructor wrote them.
    sample.config.setString("auto-load-test", "1");
    sample.config.setString("auto-start-next-scenario", "1");
    auto commands = make();
    EXPECT_EQ(sample.config.getString("auto-load-test"), "0");
    EXPECT_EQ(sample.config.getString("auto-start-next-scenario"), "0");
}

TEST_F(TestCommandsTest, FpsTwiceRestoresBoth)
{
    auto commands = make();
    // A switch without a stored default: absent, so off, until first set.
    EXPECT_EQ(sample.config.getString("show-fps"), "");
    EXPECT_FALSE(sample.config.getBool("show-fps"));
    // The missing value counts as off, so the first run stores 1; the second stores 0 and does not
    // return to the empty text.
    ASSERT_TRUE(sample.commands.run("fps();"));
    EXPECT_EQ(sample.config.getString("show-fps"), "1");
    EXPECT_TRUE(director.isDisplayStats());
    ASSERT_TRUE(sample.commands.run("fps();"));
    EXPECT_EQ(sample.config.getString("show-fps"), "0");
    EXPECT_FALSE(director.isDisplayStats());
}

TEST_F(TestCommandsTest, TextureMemoryListsLargestFirst)
{
    // Sized lines are ordered by their KB, 2048 before 512. The summary line names 2560 KB and
    // still belongs with the unsized ones, as does "many KB". The root is cut off together with
    // art/, leaving units/small.png, while a path outside it stays whole.
    const std::string text = app::TestCommands::describeTextureMemory(
        "\"/game/art/units/small.png\" rc=1 16 x 16 @ 32 bpp => 512 KB\n"
        "no size here\n"
        "\"/elsewhere/big.png\" rc=2 64 x 64 @ 32 bpp => 2048 KB\n"
        "TextureCache: 2 textures, for 2560 KB (2.50 MB)\n"
        "\"/game/art/odd.png\" => many KB",
        "/game/");
    const size_t big = text.find("\"/elsewhere/big.png\"");
    const size_t small = text.find("\n\"units/small.png\" rc=1");
    const size_t noSize = text.find("no size here");
    const size_t total = text.find("TextureCache: 2 textures");
    const size_t odd = text.find("\"odd.png\" => many KB");
    // noSize and total need no such check: npos is the largest size_t, so the comparisons up to
    // odd fail if either is missing.
    ASSERT_NE(big, std::string::npos) << text;
    ASSERT_NE(small, std::string::npos) << text;
    ASSERT_NE(odd, std::string::npos) << text;
    EXPECT_EQ(text.front(), '\n');
    EXPECT_LT(big, small);
    // Unsized lines after every sized one, in the order they came.
    EXPECT_LT(small, noSize);
    EXPECT_LT(noSize, total);
    EXPECT_LT(total, odd);

    auto commands = make();
    testsupport::LogCapture log;
    ASSERT_TRUE(sample.commands.run("textureMemory();"));
    EXPECT_TRUE(log.contains("TextureCache: "));
}

TEST_F(TestCommandsTest, LogsAndReports)
{
    auto commands = make();
    {
        testsupport::LogCapture log;
        ASSERT_TRUE(sample.commands.run("log(\"a 100% plain text\"); log(\"\");"));
        // Comparing the whole list shows that the empty text logs nothing and that the percent
        // sign is not taken as a format.
        EXPECT_EQ(log.lines(), std::vector<std::string> { "info: a 100% plain text" });
    }
    testsupport::LogCapture log;
    ASSERT_TRUE(sample.commands.run("sysInfo();"));
    EXPECT_TRUE(log.contains("System Information:"));
    EXPECT_TRUE(log.contains("note two"));
    EXPECT_TRUE(log.contains("UI general scale: 2"));
    EXPECT_TRUE(log.contains("Command line: --seen"));
    // The commands without effect accept their arguments.
    EXPECT_TRUE(sample.commands.run("test(); testContentHash(); mapImage(); generateContentInfo(); "
                                    "generateForceBuilderInfo(); pathMove(3); uncompress(\"x\");"));
    // A name without a handler would leave this message, as the last test shows for fps.
    EXPECT_FALSE(log.contains("Unhandled command"));
}

TEST_F(TestCommandsTest, ListTestWaitsForThePendingRequest)
{
    auto commands = make();
    // Sent requests pile up over the test, so the 2 at the end means one further request.
    const auto listings = [this] {
        int count = 0;
        for (const auto& sent : sample.headless.httpTransport().getSent())
            count += sent.url.find("/SyncedFiles/list/") != std::string::npos ? 1 : 0;
        return count;
    };
    // The second call finds the first still awaiting its list and sends nothing.
    ASSERT_TRUE(sample.commands.run("listTest(); listTest();"));
    EXPECT_EQ(listings(), 1);
    EXPECT_TRUE(sample.graph.playerContent.isAwaitingList());
    // The scripted transport answers with a failed transfer, which ends the pass.
    sample.headless.scheduler().update(0.0f);
    EXPECT_FALSE(sample.graph.playerContent.isAwaitingList());
    ASSERT_TRUE(sample.commands.run("listTest();"));
    EXPECT_EQ(listings(), 2);
}

TEST_F(TestCommandsTest, CampaignWindowsAreVisitedOnce)
{
    auto commands = make();
    std::vector<const staticmodel::Campaign*> campaigns;
    sample.mod.getCampaignList().appendAll(campaigns);
    ASSERT_FALSE(campaigns.empty());
    EXPECT_TRUE(commands->markCampaignVisited(*campaigns.front()));
    EXPECT_FALSE(commands->markCampaignVisited(*campaigns.front()));
    // Visits are remembered by window, so a campaign with another window still counts as new. One
    // such campaign is enough; if all share a window, nothing is checked here.
    for (const staticmodel::Campaign* other : campaigns)
        if (other->getWindow() != campaigns.front()->getWindow()) {
            EXPECT_TRUE(commands->markCampaignVisited(*other));
            break;
        }

    // Set after make(), because the constructor would have put it back to 0.
    sample.config.setString("auto-load-test", "1");
    testsupport::LogCapture log;
    commands->finishAutoLoadTest();
    EXPECT_EQ(sample.config.getString("auto-load-test"), "0");
    EXPECT_TRUE(log.contains("Auto-load test finished"));
}

TEST_F(TestCommandsTest, CommandsGoWithTheObject)
{
    // The object dies at once and must take its commands with it; the message below, not the
    // result of run, is the proof.
    make().reset();
    testsupport::LogCapture log;
    sample.commands.run("fps();");
    EXPECT_TRUE(log.contains("Unhandled command: fps"));
}

} // namespace
