// The built game's system manager holds the game's 22 systems, each once, in
// the order of the system-slot table, whichever object built them.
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
#include "support/StartupTest.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{

class GameSystemsTest : public testsupport::StartupTest
{
protected:
    engine::Application application { engine::createHeadlessBackend() };
};

TEST_F(GameSystemsTest, TheManagerHoldsTheTwentyTwoSystemsInSlotOrder)
{
    app::AppDelegate delegate(options({ "--headless", "--frames", "1" }));
    application.setFrameLimit(1);
    ASSERT_EQ(application.run(delegate), 0);
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    app::SimulationObjects& sim = *game->simulation;
    using Slot = systems::SystemSlot;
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
    ASSERT_EQ(expected.size(), systems::kGameSystemCount);
    const systems::SystemManager& manager = sim.systemManager;
    ASSERT_EQ(manager.getSystemCount(), systems::kGameSystemCount);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(expected[i].first), i);
        ASSERT_NE(expected[i].second, nullptr) << i;
        EXPECT_EQ(&manager.getSystem(i), expected[i].second) << "slot " << i;
    }
}

} // namespace
