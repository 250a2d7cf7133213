// An evening at the table in an offscreen window, driven only by input scripts whose steps become
// SDL events. SecondGameGL: a skirmish from the start menu with a move, a shot, a save and a load,
// played to its end and its score screen. SecondGameAfterTheScoreGL: a skirmish ended at once by its
// script's own victory command; the score screen; the ways back to the start menu; a campaign looked
// at and left; and a second game to its first turn, all in one run. After every step the screen is
// not mostly black, and the log holds no warning; the scripts check the top window. The second
// game's map and the score screen are written to pictures/ in the build folder; tests/fixtures/play/
// keeps the ones a person looked at (the ground, flag, health bars and HUD of Outpost; Blue 12,
// Red 45). The two halves run as two processes, each well inside a test's time on two cores.
#include "app/GameObjects.h"
#include "app/Session.h"
#include "app/SimulationObjects.h"
#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/Image.h"
#include "menuui/WindowManager.h"
#include "support/GameWindowTest.h"
#include "support/InputScriptRunner.h"
#include "support/LogCapture.h"
#include "support/WindowInputDriver.h"
#include "t2d/utils/logger.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class SecondGameGL : public testsupport::GameWindowTest
{
protected:
    // The share of the frame's pixels that are (nearly) black.
    double blackShare()
    {
        // One file per suite: the two suites run side by side.
        const std::string path = (testsupport::binaryDir() / "pictures"
            / (std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "-step.png"))
                                     .string();
        std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
        if (!application.getDirector().saveFrameToPng(path))
            return 1.0;
        engine::Image frame;
        if (!frame.initWithImageFile(path))
            return 1.0;
        const std::vector<uint8_t>& pixels = frame.getData();
        const size_t count = static_cast<size_t>(frame.getWidth()) * static_cast<size_t>(frame.getHeight());
        size_t black = 0;
        for (size_t i = 0; i < count; ++i)
            if (pixels[i * 4] < 8 && pixels[i * 4 + 1] < 8 && pixels[i * 4 + 2] < 8)
                ++black;
        return count ? static_cast<double>(black) / static_cast<double>(count) : 1.0;
    }

    // Runs the script; after each step that acted the frame is looked at and the log read.
    void play(
        testsupport::InputScriptRunner& runner, const testsupport::InputScript& script, const char* what)
    {
        if (!driver_)
            FAIL() << "no driver";
        ASSERT_EQ(script.error, "") << what << " line " << script.errorLine;
        runner.setAfterStep([&](const testsupport::InputStep& step) {
            using Op = testsupport::InputStep::Op;
            if (step.op != Op::WaitUntil && step.op != Op::Click && step.op != Op::KeyUntil)
                return;
            // The load screen is a bar on black while a game loads.
            if (driver_->game().simulation->session.getLoadMode() == app::LoadMode::None) {
                const double share = blackShare();
                EXPECT_LT(share, 0.8) << what << " line " << step.line << ": the screen is mostly black";
            }
            for (const std::string& line : log.linesFrom(logRead, 3))
                ADD_FAILURE() << what << " line " << step.line << " logged: " << line;
            logRead = log.size();
        });
        if (!runner.run(script)) {
            std::string transcript;
            for (const std::string& line : runner.transcript())
                transcript += line + "\n";
            const std::string path = (testsupport::binaryDir() / "pictures"
                / (std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name())
                    + "-failed.png"))
                                         .string();
            application.getDirector().saveFrameToPng(path);
            FAIL() << what << ": " << runner.failure() << "\nthe window then: " << path << "\n" << transcript;
        }
    }

    // Waits for the score screen, keeps its picture and leaves it by Continue.
    void continueFromTheScore(app::GameObjects& game, const std::string& picture)
    {
        const auto scoreWindow = [&game] {
            for (const std::string& name : game.windowManager->getOpenWindows())
                if (name.rfind("score-screen-", 0) == 0)
                    return name;
            return std::string();
        };
        std::string score = scoreWindow();
        for (int i = 0; i < 120 && score.empty(); ++i) {
            application.runFrame();
            score = scoreWindow();
        }
        ASSERT_NE(score, "") << "no score screen";
        application.runFrame();
        keepPicture(picture);
        play(*runner_, testsupport::InputScript::parse("click button " + score + " continueButton\n"),
            "score");
    }

    void keepPicture(const std::string& name)
    {
        std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
        EXPECT_TRUE(application.getDirector().saveFrameToPng(
            (testsupport::binaryDir() / "pictures" / name).string()));
    }

    testsupport::LogCapture log;
    size_t logRead = 0;
    testsupport::WindowInputDriver* driver_ = nullptr;
    testsupport::InputScriptRunner* runner_ = nullptr;
};

class SecondGameAfterTheScoreGL : public SecondGameGL
{
};

} // namespace

TEST_F(SecondGameGL, ASkirmishFromTheStartMenuWithASaveAndALoadPlayedToItsScore)
{
    app::GameObjects* game = startGame();
    ASSERT_NE(game, nullptr);
    // The fastest speed a player can choose: the computer's turns to the end take a quarter of the
    // frames, each drawn by the software renderer.
    game->simulation->settings().setInt(core::SETTING_GAME_SPEED, 3);
    testsupport::WindowInputDriver driver(application, *game);
    driver_ = &driver;
    testsupport::InputScriptRunner runner(driver);
    runner_ = &runner;

    play(runner,
        testsupport::InputScript::parseFile(testsupport::fixturePath("play/second-game.input").string()),
        "second-game.input");
    if (HasFatalFailure())
        return;
    continueFromTheScore(*game, "second-game-score-screen.png");
    if (HasFatalFailure())
        return;
    play(runner, testsupport::InputScript::parse("wait until top choose-scenario within 60\n"),
        "after the score");
}

TEST_F(SecondGameAfterTheScoreGL, TheWaysBackFromTheScoreAndASecondGameWithItsWholeMap)
{
    app::GameObjects* game = startGame();
    ASSERT_NE(game, nullptr);
    testsupport::WindowInputDriver driver(application, *game);
    driver_ = &driver;
    testsupport::InputScriptRunner runner(driver);
    runner_ = &runner;

    play(runner,
        testsupport::InputScript::parseFile(
            testsupport::fixturePath("play/second-game-ended.input").string()),
        "second-game-ended.input");
    if (HasFatalFailure())
        return;
    // The first game ends as its script ends it when a side wins.
    ASSERT_TRUE(game->simulation->commandManager.run("victory(0);"));
    play(runner,
        testsupport::InputScript::parse("wait until window-open objectives within 600\nwait 5\n"
                                        "click button objectives continueButton\n"
                                        "wait until not top objectives within 60\n"),
        "the end");
    if (HasFatalFailure())
        return;
    continueFromTheScore(*game, "second-game-ended-score-screen.png");
    if (HasFatalFailure())
        return;

    play(runner,
        testsupport::InputScript::parseFile(
            testsupport::fixturePath("play/second-game-after-score.input").string()),
        "second-game-after-score.input");
    if (HasFatalFailure())
        return;
    application.runFrame();
    keepPicture("second-game-map.png");
    EXPECT_EQ(game->simulation->session.getScenarioPath(), "data/scenarios/border/001/state.json");
}
