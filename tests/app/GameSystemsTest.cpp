// The built game's system manager holds the game's 22 systems, each once, in
// the order of the system-slot table, whichever object built them; a game
// nobody watches holds the rules' systems alone.
#include "app/AppDelegate.h"
#include "drawing/DrawSystem.h"
#include "drawing/EmitterSystem.h"
#include "drawing/FloatingItemSystem.h"
#include "drawing/PlanViewSystem.h"
#include "drawing/ScriptUISystem.h"
#include "drawing/SoundSystem.h"
#include "drawing/StaticDrawSystem.h"
#include "drawing/StatsDrawSystem.h"
#include "drawing/SymbolDrawSystem.h"
#include "engine/backend/HeadlessBackend.h"
#include "support/ExecutableGame.h"
#include "support/StartupTest.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{

// Fixture for the full game. The test itself builds the delegate from command-line options, runs
// it on this application and then inspects the objects the run left behind.
class GameSystemsTest : public testsupport::StartupTest
{
protected:
    // A member, so it outlives the delegate that the test body declares as a local and hands to
    // run().
    engine::Application application { engine::createHeadlessBackend() };
};

TEST_F(GameSystemsTest, TheManagerHoldsTheTwentyTwoSystemsInSlotOrder)
{
    app::AppDelegate delegate(options({ "--headless", "--frames", "1" }));
    // One frame is enough: the test looks at which systems were registered, not at what they do.
    application.setFrameLimit(1);
    ASSERT_EQ(application.run(delegate), 0);
    // Read after run() has returned, so the delegate must still hold its game then; the assertion
    // below stops the test before a null is dereferenced.
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    app::SimulationObjects& sim = *game->simulation;
    using Slot = systems::SystemSlot;
    // The row's position is the expected slot number, so the order of rows matters: Move is 0,
    // ScriptUI 7, PlanView 21. Systems taken by address are members of the simulation; those taken
    // with get() are held by the game through pointers and could be null.
    const std::vector<std::pair<Slot, const systems::System*>> expected = {
        { Slot::Move, &sim.moveSystem },
        { Slot::EntityLink, &sim.entityLinkSystem },
        { Slot::FogOfWar, &sim.fogOfWarSystem },
        { Slot::BehaviourTree, &sim.behaviourTreeSystem },
        { Slot::RangedWeapon, &sim.rangedWeaponSystem },
        { Slot::CloseWeapon, &sim.closeWeaponSystem },
        { Slot::Projectile, &sim.projectileSystem },
        { Slot::ScriptUI, game->scriptUISystem.get() },
        { Slot::ControlPoint, &sim.controlPointSystem },
        { Slot::Draw, game->drawSystem.get() },
        { Slot::StatsDraw, game->statsDrawSystem.get() },
        { Slot::SymbolDraw, game->symbolDrawSystem.get() },
        { Slot::StaticDraw, game->staticDrawSystem.get() },
        { Slot::Replay, &sim.replaySystem },
        { Slot::Emitter, game->emitterSystem.get() },
        { Slot::Sound, game->soundSystem.get() },
        { Slot::Remnant, &sim.remnantSystem },
        { Slot::FloatingItem, game->floatingItemSystem.get() },
        { Slot::AntiAircraft, &sim.antiAircraftSystem },
        { Slot::Deployment, &sim.deploymentSystem },
        { Slot::OffMapEntity, &sim.offMapEntities },
        { Slot::PlanView, game->planViewSystem.get() },
    };
    // Both sizes are asserted before the loop, so no index runs past the manager's systems, and a
    // system added to only one of the two fails here.
    ASSERT_EQ(expected.size(), systems::kGameSystemCount);
    const systems::SystemManager& manager = sim.systemManager;
    ASSERT_EQ(manager.getSystemCount(), systems::kGameSystemCount);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Ties the enum to the table: a slot inserted or moved in SystemSlot without its row shows
        // up at the first index that differs.
        EXPECT_EQ(static_cast<size_t>(expected[i].first), i);
        ASSERT_NE(expected[i].second, nullptr) << i;
        // Compares addresses, so another object of the same type in the slot would fail too.
        EXPECT_EQ(&manager.getSystem(i), expected[i].second) << "slot " << i;
    }
}

// A scenario the computer plays without a window from the start has nobody
// watching: the game builds no map picture, no drawing, sound or overlay systems
// and no HUD, and steps only the rules' own, in their slot order.
TEST(UnwatchedGameSystems, AGameNobodyWatchesBuildsNoView)
{
    // Both sides, 0 and 1, go to the computer, which leaves no player to watch.
    testsupport::ExecutableGame run(
        { "--headless", "--startlocal", "scenarios/crossroads", "--ai-sides", "0,1", "--seed", "7" });
    ASSERT_TRUE(run.isStarted());
    // The world may take some frames to appear. The loop stops at the first frame that has it, or
    // after 20, and the assertion after it tells the two apart.
    for (int frame = 0; frame < 20 && !run.sim().getWorld(); ++frame)
        ASSERT_TRUE(run.frame());
    ASSERT_NE(run.sim().getWorld(), nullptr);
    // Further frames with the world present, so a view built late, or a step that needs one, would
    // show.
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_TRUE(run.frame());
    app::GameObjects& game = run.game();
    EXPECT_EQ(game.worldRepresentationBuilder, nullptr);
    EXPECT_EQ(run.sim().session.getRepresentation(), nullptr);
    // The list's type is spelled out because the get() calls return pointers to different classes,
    // from which no common element type could be deduced.
    for (const systems::System* view :
        std::initializer_list<const systems::System*> { game.drawSystem.get(), game.statsDrawSystem.get(),
            game.symbolDrawSystem.get(), game.staticDrawSystem.get(), game.emitterSystem.get(),
            game.soundSystem.get(), game.floatingItemSystem.get(), game.planViewSystem.get() })
        EXPECT_EQ(view, nullptr);
    // Checked apart from the loop: it has no row in the slot table of the test above.
    EXPECT_EQ(game.projectileDrawSystem, nullptr);
    // Nor is the in-game UI handed the game: no HUD, no overlays, no status text.
    EXPECT_EQ(game.inGameUI->getWorld(), nullptr);
    EXPECT_EQ(game.inGameUI->getViewingPlayer(), nullptr);
    EXPECT_EQ(game.inGameUI->getEndTurnButton(), nullptr);
    EXPECT_EQ(game.inGameUI->getHighlightLayer(), nullptr);
    // The UI object itself exists, but it must listen to no events.
    EXPECT_TRUE(run.sim().eventManager.getSubscriptionsOf(game.inGameUI.get()).empty());
    app::SimulationObjects& sim = *game.simulation;
    // The 22 systems less the eight views leave 14. They close up without gaps, so an index is no
    // longer a slot number: Replay, slot 13 in the full game, comes at index 9. ScriptUI stays
    // although the game object holds it.
    const std::vector<const systems::System*> expected = { &sim.moveSystem, &sim.entityLinkSystem,
        &sim.fogOfWarSystem, &sim.behaviourTreeSystem, &sim.rangedWeaponSystem, &sim.closeWeaponSystem,
        &sim.projectileSystem, game.scriptUISystem.get(), &sim.controlPointSystem, &sim.replaySystem,
        &sim.remnantSystem, &sim.antiAircraftSystem, &sim.deploymentSystem, &sim.offMapEntities };
    const systems::SystemManager& manager = sim.systemManager;
    ASSERT_EQ(manager.getSystemCount(), expected.size());
    // getSystem returns a reference, so a null scriptUISystem in the list would fail the
    // comparison.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(&manager.getSystem(i), expected[i]) << i;
}

} // namespace
