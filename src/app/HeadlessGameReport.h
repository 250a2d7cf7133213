// What a game played without a window tells whoever started it: a line at every
// turn start (the game's beginning, which starts the first side's first turn, included) with the game turn,
// the phasing side, the state hash and a digest of the whole written state, and a result line when the game
// is over, followed by the game's summary line. Two runs of the same scenario with the same seed must print
// the same lines.
#pragma once

#include "app/GameSummary.h"

#include <cstdint>
#include <functional>
#include <string>

namespace app
{

class SimulationObjects;

class HeadlessGameReport
{
public:
    using Output = std::function<void(const std::string& line)>;

    // Listens to the turn starts and the game's end until destroyed. With
    // exitAtGameOver, "exit();" runs after the result and summary lines.
    HeadlessGameReport(SimulationObjects& sim, Output output, bool exitAtGameOver);
    ~HeadlessGameReport();
    HeadlessGameReport(const HeadlessGameReport&) = delete;
    HeadlessGameReport& operator=(const HeadlessGameReport&) = delete;

    // "turn <gt> side <ps> hash <16 hex digits> <16 hex digits>": the state hash
    // leaves out positions, heights, facings and movement, so the XXH64 digest
    // of the written state follows it. Empty without a loaded game.
    static std::string turnLine(const SimulationObjects& sim);
    // "result: winner <side> <code> turns <gt>" or "result: draw turns <gt>".
    static std::string resultLine(const SimulationObjects& sim);

    bool isGameOver() const { return gameOver_; }
    int getTurnLineCount() const { return turnLines_; }
    const GameSummary& getSummary() const { return summary_; }
    // A network game's devices must sum up alike whatever state one loads from the other.
    void keepSummaryInSavedGames() { summary_.keepInSavedGames(); }

private:
    void onStartTurn();
    void onGameOver();

    SimulationObjects& sim_;
    // Built first, so it has heard the game's end before the lines are written.
    GameSummary summary_;
    Output output_;
    bool exitAtGameOver_;
    bool gameOver_ = false;
    int turnLines_ = 0;
};

} // namespace app
