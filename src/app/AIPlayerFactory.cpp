/*
 * Puts together a computer player from the simulation's objects, a set of clocks and a seed for
 * its side. The factory is a callable that does its lookups when it is invoked, so it can be made
 * before a world is loaded.
 */
#include "app/AIPlayerFactory.h"

#include "ai/AIPlayer.h"
#include "app/SimulationObjects.h"
#include "t2d/utils/SplitMix.h"

#include <chrono>

namespace app
{

uint64_t aiSideSeed(uint64_t runSeed, uint32_t side)
{
    // The finaliser of a 64-bit splitmix step over the seed and the side spread
    // apart by the golden-ratio constant: neighbouring sides and seeds give
    // unrelated sequences.
    return t2d::utils::splitMix64(runSeed + (static_cast<uint64_t>(side) + 1) * t2d::utils::kSplitMixGamma);
}

core::PlayerManager::AIPlayerFactory makeAIPlayerFactory(
    SimulationObjects& sim, AIPlayerClocks clocks, std::optional<uint64_t> runSeed)
{
    // The simulation is captured by reference and must outlive the factory, while the clocks and
    // the optional seed are held by value.
    return [&sim, clocks = std::move(clocks), runSeed](
               uint32_t side) -> std::unique_ptr<core::PlayerManager::AIPlayer> {
        const staticmodel::World* world = sim.playerManager.getWorld();
        orders::PossibleOrders* orders = sim.playerManager.getPlayer(side);
        if (!world || !orders)
            return nullptr;
        // Without a run seed the steady clock is read at each call, so such a game's random
        // sequences can't be repeated.
        const uint64_t seed = runSeed
            ? *runSeed
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        const ai::AIPlayer::Services services {
            .entities = sim.entityManager,
            .events = sim.eventManager,
            .mod = sim.mod,
            .world = *world,
            .combatFactory = sim.combatFactory,
            .combatInfo = sim.combatInfo,
            .entityInfo = sim.entityInfo,
            .positionInfo = sim.positionInfo,
            .moveInfo = sim.moveInfo,
            .timer = sim.timer,
            .sharedCache = sim.sharedAICache,
            .blueprints = sim.blueprintManager,
            .pathFinder = sim.pathFinder,
            .replay = sim.replaySystem,
            .clock = clocks.clock,
            .reportThinkingTime = clocks.reportThinkingTime,
        };
        return std::make_unique<ai::AIPlayer>(services, *orders, aiSideSeed(seed, side));
    };
}

std::function<int64_t()> stepClock(const SimulationObjects& sim)
{
    // Reads the speed controller at every call, so the simulation must outlive the returned clock.
    return [&sim] { return sim.speedController.getStepMilliseconds(); };
}

} // namespace app
