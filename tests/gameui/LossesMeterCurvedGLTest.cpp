// The curved losses meters in a real window on the offscreen driver at 1280 x 800: crossroads
// with the shipped HUD whose meter container is the arcs' one, so both arcs stand where the
// straight bars would, each filled to a level under its limit line.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "core/PlayerManager.h"
#include "gameui/InGameUI.h"
#include "gameui/LossesMeterCollection.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "state/NewGameSetup.h"
#include "support/TestSupport.h"
#include "support/WindowPictureTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

class LossesMeterCurvedGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path root = folder.path();
        for (const char* linked : { "data", "art", "fonts" })
            fs::create_directory_symlink(testsupport::binaryDir() / linked, root / linked);
        // The program's windows, with the HUD's meter container turned into the arcs' one.
        fs::create_directory(root / "cs");
        for (const auto& entry : fs::directory_iterator(testsupport::binaryDir() / "cs"))
            if (entry.path().filename() != "map-overlay.layout.json")
                fs::create_symlink(entry.path(), root / "cs" / entry.path().filename());
        std::ifstream in(testsupport::binaryDir() / "cs" / "map-overlay.layout.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string layout = text.str();
        const std::string straight = "\"name\": \"lossesMeters\"";
        const size_t at = layout.find(straight);
        ASSERT_NE(at, std::string::npos) << "the shipped HUD has no straight meters";
        layout.replace(at, straight.size(), "\"name\": \"lossesMetersCurved\"");
        std::ofstream(root / "cs" / "map-overlay.layout.json") << layout;

        delegate = std::make_unique<app::AppDelegate>(
            options({ "--windowed", "--screen-res", "1280x800", "--seed", "7" }), folder.str() + "/");
        ASSERT_TRUE(delegate->applicationDidFinishLaunching(application));
        application.getDirector().startAnimation();
        ASSERT_TRUE(application.runFrame());
        game = delegate->getGame();
        ASSERT_NE(game, nullptr);
        game->simulation->playerManager.setLocalPlayerId(0);
        bool started = false;
        state::NewGameSetup setup;
        setup.aiSides = { 1 };
        game->simulation->session.startGame(
            "data/scenarios/crossroads/state.json", "", setup, [&started](bool ok) { started = ok; });
        for (int i = 0; i < 300 && !started; ++i)
            frames(1);
        ASSERT_TRUE(started);
        frames(5);
        if (windows().isWindowOpen("objectives")) {
            pushClick(centreOf("objectives", "continueButton"));
            frames(3);
        }
    }

    testsupport::TempDir folder;
    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(LossesMeterCurvedGL, BothArcsFilledUnderTheirLimitLines)
{
    gameui::LossesMeterCollection* meters = game->inGameUI->getLossesMeters();
    ASSERT_NE(meters, nullptr);
    ASSERT_TRUE(meters->isCurved());
    ASSERT_EQ(meters->getMeters().size(), 2u);
    // No losses yet: the game gives both sides an empty arc.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(gameui::LossesMeterCollection::lossLevel(
                      game->simulation->entityInfo, static_cast<uint32_t>(meters->sideOfMeter(i))),
            0.0f);
    // Levels a battle would reach, so that the picture shows the fill and the limit line.
    meters->getMeters()[0]->setLevels(0.25f, 0.5f);
    meters->getMeters()[1]->setLevels(0.6f, 0.7f);
    game->inGameUI->getPulse().reset();
    frames(2);
    expectPicture("curved-meters");
}
