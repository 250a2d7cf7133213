// The curved losses meters in a real window on the offscreen driver at 1280 x 800: crossroads
// with the shipped HUD whose meter container is the arcs' one, so both arcs stand where the
// straight bars would, each filled to a level under its limit line.
#include "app/GameObjects.h"
#include "gameui/InGameUI.h"
#include "gameui/LossesMeterCollection.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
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

        game = startGame("1280x800", folder.str() + "/");
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(playScenario());
        ASSERT_TRUE(clickPastObjectives());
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
