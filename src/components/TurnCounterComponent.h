// The game's turn, held by the one entity of a state that has it: the game
// turn and step, the phasing and first side, the winner and stage, and the
// switches that rules, scripts and the deployment read.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>
#include <set>
#include <string>

namespace components
{

enum class TurnCounterStage : uint32_t { Pregame, Playing, Over, COUNT };
enum class DayNightCycle : uint32_t { Dawn, Day, Dusk, Night, COUNT };

// "COUNT" just past the table, "[Unknown TurnCounterStage]" beyond.
std::string turnCounterStageName(TurnCounterStage stage);

class TurnCounterComponent : public AlwaysWrittenComponent<TurnCounterComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::TurnCounter;
    // The sight range of the fog of war never exceeds this.
    static constexpr int32_t kMaxSightRange = 50;

    // gt, ps, st, wi, sr, dls, c, dnc, rp, si, d, ds, fs, cc, at: what is saved.
    static const FieldTable<TurnCounterComponent> kFields;

    int32_t gameTurn = 0;
    // Actions started so far.
    int32_t stepIndex = 0;
    uint32_t phasingSide = 0;
    // The side that opens each game turn; none (all ones) until set.
    uint32_t firstSide = 0xFFFFFFFFu;
    // All ones for a draw.
    uint32_t winner = 0;
    // Kept by the behaviour-tree system; never saved. Ordered, so that the
    // system walks them in ascending id on every machine.
    std::set<uint32_t> activeEntities;
    std::set<uint32_t> entitiesToDeactivate;
    TurnCounterStage stage = TurnCounterStage::Pregame;
    int32_t fogOfWarSightRange = 5;
    bool disableLossSmoothing = false;
    bool deploying = false;
    int32_t deploymentStep = 0;
    bool ceasefire = false;
    DayNightCycle dayNightCycle = DayNightCycle::Day;
    float reservesPercentage = 0;
    // Kept by the behaviour-tree system from one step to the next, and saved
    // (only while not 0) so that a game saved between two steps plays on as
    // it would have: the steps until ActionCompleted is raised, and how long
    // the running action has lasted, which the time limit counts.
    int32_t completionCountdown = 0;
    float actionTime = 0;
};

} // namespace components
