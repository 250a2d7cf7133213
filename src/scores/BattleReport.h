// What a finished game comes to from the local user's point of view: the outcome, each side's
// score under the scenario's scoring rule, and whether it was played against the computer or
// over the network. The objectives window builds it once per game, logs it and hands it to the
// score screen, which turns it into the local user's ScenarioScore.
#pragma once

#include "components/SideComponent.h"
#include "scores/ScenarioScore.h"
#include "scores/SideReport.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace core
{
class PlayerManager;
}
namespace staticmodel
{
class Mod;
}

namespace scores
{

enum class GameOutcome : uint32_t { Victory, Draw, Defeat };

// "Victory", "Draw", "Defeat"; "[Unknown GameOutcome]" beyond.
std::string gameOutcomeName(GameOutcome outcome);

class BattleReport
{
public:
    // Only meaningful once the turn counter's stage is Over.
    BattleReport(const state::EntityManager& entities, const core::PlayerManager& players,
        std::string scenarioPath, const staticmodel::Mod& mod);

    // Null when no side is the local user's.
    std::unique_ptr<ScenarioScore> createScenarioScore() const;
    // Medals for a score out of a total, both already rounded: 0 for a total of 0, and never
    // outside 0 to 3.
    static int countMedals(int score, int maxScore);

    GameOutcome getLocalUserOutcome() const { return localUserOutcome_; }
    int getLocalUserIndex() const { return localUserIndex_; }
    bool isAIGame() const { return aiGame_; }
    bool isNetworkGame() const { return networkGame_; }
    float getTotalScore() const { return totalScore_; }
    ScoringType getScoringType() const { return scoringType_; }
    components::AIDifficulty getDifficulty() const { return difficulty_; }
    const std::string& getScenarioPath() const { return scenarioPath_; }
    int getSideCount() const { return static_cast<int>(sides_.size()); }
    // Null when the index is negative or not below the count.
    const SideReport* getSide(int index) const;
    const SideReport* getLocalUserSide() const { return getSide(localUserIndex_); }

    // The text form, written with the classic locale whatever the stream's.
    void writeText(std::ostream& out) const;
    std::string toText() const;

private:
    std::string scenarioPath_;
    GameOutcome localUserOutcome_ = GameOutcome::Draw;
    int localUserIndex_ = -1;
    bool aiGame_ = false;
    bool networkGame_ = false;
    float totalScore_ = 0.0f;
    ScoringType scoringType_ = ScoringType::Standard;
    std::vector<std::unique_ptr<SideReport>> sides_;
    components::AIDifficulty difficulty_ = components::AIDifficulty::Standard;
};

std::ostream& operator<<(std::ostream& out, const BattleReport& report);

} // namespace scores
