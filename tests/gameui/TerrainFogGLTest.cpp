// The fog of war and the terrain panel in a real window on the offscreen driver at 1280 x
// 800, the presentation source seeded: crossroads fogged for side 0, hill-112's fog bent
// over its slopes, and the terrain panel of a stream hex and of a wall hex on a copy of
// crossroads whose ground is generated with a stream and a wall.
#include "app/GameObjects.h"
#include "app/SimulationObjects.h"
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "core/PlayerManager.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "gameui/TerrainView.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/GeneratedWorlds.h"
#include "support/WindowPictureTest.h"
#include "t2d/utils/PresentationRandom.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

// Hexes of the generated ground (20 x 15 like crossroads): a stream runs down the sides of
// hexes 127 and 147, a wall closes two sides of hex 170.
constexpr int32_t kStreamHex = 127;
constexpr int32_t kWallHex = 170;

std::string terrainSampleWorld()
{
    constexpr int kStream = 3;
    constexpr int kWall = 1;
    return testsupport::terrainWorldJson(20, 15,
        { { kStreamHex, testsupport::sideTerrainMember({ { 1, kStream }, { 2, kStream } }) },
            { 147, testsupport::sideTerrainMember({ { 1, kStream } }) },
            { kWallHex, testsupport::sideTerrainMember({ { 0, kWall }, { 5, kWall }, { 1, kWall } }) } });
}

class TerrainFogGL : public testsupport::WindowPictureTest
{
protected:
    void play(const std::string& scenario)
    {
        t2d::utils::presentationRandom().setSeed(85);
        ASSERT_TRUE(start());
        game = delegate->getGame();
        ASSERT_TRUE(playScenario(scenario));
        ASSERT_TRUE(clickPastObjectives());
    }
    // The sample mod plays with action points, under which every side sees the whole map:
    // side 0 is given the sight of hexes up to four steps from its units instead, as a
    // mod without action points would give it, and told so as the fog system tells it.
    void limitSight()
    {
        app::SimulationObjects& sim = *game->simulation;
        const staticmodel::World& world = *sim.getWorld();
        auto* sideZero = sim.entityManager.get<components::SideComponent>(0);
        ASSERT_NE(sideZero, nullptr);
        std::vector<bool> bits(static_cast<size_t>(world.getHexCount()), false);
        for (const auto& [id, component] : sim.entityManager.getComponents(components::ComponentType::Allegiance)) {
            const auto* position = sim.entityManager.get<components::PositionComponent>(id);
            if (static_cast<const components::AllegianceComponent&>(*component).side != 0 || !position)
                continue;
            const staticmodel::Hex* at = world.getHexAt({ position->x, position->y });
            for (int32_t i = 0; at && i < world.getHexCount(); ++i)
                if (at->distanceTo(world.getHex(i)) <= 4)
                    bits[static_cast<size_t>(i)] = true;
        }
        sideZero->visibility = bits;
        sim.eventManager.raise(scripting::EventArgsU(scripting::EventId::FogOfWarChange, 0));
        frames(1);
    }
    // The frame at rest: the highlights' pulse and the fog's drift at their start.
    void still()
    {
        game->inGameUI->getPulse().reset();
        frames(1);
    }

    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(TerrainFogGL, CrossroadsIsFoggedWhereSideZeroCannotSee)
{
    play("data/scenarios/crossroads/state.json");
    limitSight();
    still();
    expectPicture("fog-crossroads");
}

TEST_F(TerrainFogGL, HillFogFollowsTheSlopes)
{
    play("data/scenarios/hill-112/state.json");
    limitSight();
    still();
    expectPicture("fog-hill-112");
}

class TerrainPanelGL : public TerrainFogGL
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path root = folder.path();
        for (const char* linked : { "art", "fonts", "cs" })
            fs::create_directory_symlink(testsupport::binaryDir() / linked, root / linked);
        const fs::path data = testsupport::binaryDir() / "data";
        fs::create_directories(root / "data" / "scenarios" / "terrain-sample");
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "scenarios")
                fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(data / "scenarios"))
            fs::create_symlink(entry.path(), root / "data" / "scenarios" / entry.path().filename());
        const fs::path sample = root / "data" / "scenarios" / "terrain-sample";
        for (const char* file : { "state.json", "main.script" })
            fs::create_symlink(data / "scenarios" / "crossroads" / file, sample / file);
        std::ofstream(sample / "world.json") << terrainSampleWorld();
        t2d::utils::presentationRandom().setSeed(85);
        game = startGame("1280x800", folder.str() + "/");
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(playScenario("data/scenarios/terrain-sample/state.json"));
        ASSERT_TRUE(clickPastObjectives());
    }

    testsupport::TempDir folder;
};

TEST_F(TerrainPanelGL, TheStreamHexAndTheWallHex)
{
    for (const auto& [hex, picture] : { std::pair { kStreamHex, "terrain-stream" }, std::pair { kWallHex, "terrain-wall" } }) {
        game->inGameUI->getTerrainView().showHex(hex);
        still();
        expectPicture(picture);
    }
}
