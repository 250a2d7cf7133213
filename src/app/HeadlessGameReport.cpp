/*
 * Turns game events into text lines for an output the caller supplies. Game start and turn start
 * share one handler, which writes a turn line; game over writes the result and then the summary,
 * and may end the run by command. The static line builders only read the simulation, so they also
 * work without a report object, and an empty string from them means there was nothing to tell.
 */
#include "app/HeadlessGameReport.h"

#include "app/SimulationObjects.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "state/StateHash.h"

#include <fmt/format.h>
#include <xxhash.h>

namespace app
{

HeadlessGameReport::HeadlessGameReport(SimulationObjects& sim, Output output, bool exitAtGameOver)
    : sim_(sim)
    , summary_(sim)
    , output_(std::move(output))
    , exitAtGameOver_(exitAtGameOver)
{
    // The game's beginning is the first side's first turn: no StartTurn announces it.
    sim_.eventManager.subscribe(scripting::EventId::StartGame, this, [this]() { onStartTurn(); });
    sim_.eventManager.subscribe(scripting::EventId::StartTurn, this, [this]() { onStartTurn(); });
    sim_.eventManager.subscribe(scripting::EventId::GameOver, this, [this]() { onGameOver(); });
}

HeadlessGameReport::~HeadlessGameReport()
{
    // The handlers capture this, so they have to be gone before the object is.
    sim_.eventManager.unsubscribe(scripting::EventId::StartGame, this);
    sim_.eventManager.unsubscribe(scripting::EventId::StartTurn, this);
    sim_.eventManager.unsubscribe(scripting::EventId::GameOver, this);
}

std::string HeadlessGameReport::turnLine(const SimulationObjects& sim)
{
    const staticmodel::World* world = sim.getWorld();
    const components::TurnCounterComponent* counter = GameSummary::turnCounter(sim.entityManager);
    if (!world || !counter)
        return {};
    const uint64_t hash = state::computeStateHash(sim.entityManager, world->getGrid(), sim.die);
    const std::string text = sim.stateWriter.writeSharedText(sim.session.getScenarioPath(), "", "");
    const uint64_t digest = XXH64(text.data(), text.size(), 0);
    return fmt::format(
        "turn {} side {} hash {:016x} {:016x}", counter->gameTurn, counter->phasingSide, hash, digest);
}

std::string HeadlessGameReport::resultLine(const SimulationObjects& sim)
{
    const std::string result = GameSummary::resultText(sim);
    return result.empty() ? result : "result: " + result;
}

void HeadlessGameReport::onStartTurn()
{
    const std::string line = turnLine(sim_);
    // Without a world or a turn counter the turn is neither counted nor written.
    if (line.empty())
        return;
    // Counted even when no output is set, so the count also holds for a silent run.
    ++turnLines_;
    if (output_)
        output_(line);
}

void HeadlessGameReport::onGameOver()
{
    // A script may end a game that is already over; the run reports once.
    if (gameOver_)
        return;
    // Set before the output and the exit command run, so a game over raised from within them stops
    // at the check above.
    gameOver_ = true;
    if (output_) {
        output_(resultLine(sim_));
        output_(summary_.line());
    }
    if (exitAtGameOver_)
        sim_.commandManager.run("exit();");
}

} // namespace app
