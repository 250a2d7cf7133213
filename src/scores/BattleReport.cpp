/*
 * Builds the whole report in the constructor: outcome from the turn counter, then the scoring
 * type, then one SideReport per side with the running total. The order matters, because each
 * SideReport is given the scoring type when it is made. Afterwards the report is only read, either
 * as text or through createScenarioScore, which rounds the local side's score and the total and
 * derives the medals from them.
 */
#include "scores/BattleReport.h"

#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <utility>

namespace scores
{

namespace
{

// Scores set by a script count when they are not zero within single precision.
constexpr float kManualScoreEpsilon = 1.1920929e-7f;

} // namespace

std::string gameOutcomeName(GameOutcome outcome)
{
    switch (outcome) {
    case GameOutcome::Victory:
        return "Victory";
    case GameOutcome::Draw:
        return "Draw";
    case GameOutcome::Defeat:
        return "Defeat";
    }
    return "[Unknown GameOutcome]";
}

BattleReport::BattleReport(const state::EntityManager& entities, const core::PlayerManager& players,
    std::string scenarioPath, const staticmodel::Mod& mod)
    : scenarioPath_(std::move(scenarioPath))
{
    const uint32_t local = players.getLocalPlayerId();
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    // Without a turn counter the outcome keeps its initial Draw.
    if (counters.begin() != counters.end()) {
        const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
        if (counter.winner == components::kNoSide)
            localUserOutcome_ = GameOutcome::Draw;
        else
            localUserOutcome_ = counter.winner == local ? GameOutcome::Victory : GameOutcome::Defeat;
    }
    networkGame_ = players.isNetworkGame();
    scoringType_ = mod.vpBasedScoreTally() ? ScoringType::VP : ScoringType::Standard;
    std::vector<uint32_t> sideIndexes;
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::Side)) {
        sideIndexes.push_back(id);
        // One side with a score set by a script switches the whole report to Manual, overriding
        // the mod's rule. All sides must therefore be looked at before the first SideReport is
        // made below.
        if (std::fabs(static_cast<const components::SideComponent&>(*component).score) > kManualScoreEpsilon)
            scoringType_ = ScoringType::Manual;
    }
    // Ascending ids give the sides a fixed order, whatever order the components come in.
    std::sort(sideIndexes.begin(), sideIndexes.end());
    for (uint32_t side : sideIndexes) {
        if (players.isAIPlayer(side)) {
            aiGame_ = true;
            // With several computer sides, the one with the highest id that has a side component
            // sets the difficulty.
            if (const auto* component = entities.peek<components::SideComponent>(side))
                difficulty_ = component->aiDifficulty;
        }
        std::string userName = networkGame_ ? players.getPlayerUserName(side) : std::string();
        sides_.push_back(std::make_unique<SideReport>(side, entities, scoringType_, std::move(userName)));
        totalScore_ += sides_.back()->getScore();
        // This is the position in sides_, not the side's id: with sides 4 and 9 and local side 9,
        // it is 1.
        if (side == local)
            localUserIndex_ = static_cast<int>(sides_.size()) - 1;
    }
}

int BattleReport::countMedals(int score, int maxScore)
{
    if (maxScore == 0)
        return 0;
    // 5 of 10 gives 1.5 and so 2 medals; 12 of 10 gives 3.6, rounded to 4 and clamped to 3.
    // Clamping before the cast also keeps a huge ratio within int.
    const double medals = std::nearbyint(static_cast<double>(score) / static_cast<double>(maxScore) * 3.0);
    return static_cast<int>(std::clamp(medals, 0.0, 3.0));
}

std::unique_ptr<ScenarioScore> BattleReport::createScenarioScore() const
{
    const SideReport* side = getLocalUserSide();
    if (!side)
        return nullptr;
    // Halves go to the even neighbour: the default rounding mode.
    const int score = static_cast<int>(std::nearbyint(side->getScore()));
    // The total is rounded from the exact sum, not added up from rounded scores: two sides with
    // 2.5 each give a score of 2 and a total of 5.
    const int total = static_cast<int>(std::nearbyint(totalScore_));
    return std::make_unique<ScenarioScore>(scenarioPath_, static_cast<int>(side->getSideIndex()), score,
        total, countMedals(score, total), aiGame_, static_cast<int>(difficulty_));
}

const SideReport* BattleReport::getSide(int index) const
{
    if (index < 0 || index >= getSideCount())
        return nullptr;
    return sides_[static_cast<size_t>(index)].get();
}

void BattleReport::writeText(std::ostream& out) const
{
    // The stream's own locale could put a decimal comma or digit grouping into the numbers; it is
    // put back at the end.
    const std::locale previous = out.imbue(std::locale::classic());
    out << "Battle Report\n";
    out << "Scoring type=" << scoringTypeName(scoringType_) << ", AI=" << (aiGame_ ? 1 : 0)
        << ", localUserOutcome=" << gameOutcomeName(localUserOutcome_) << ", totalScore=" << totalScore_
        << ", difficulty=" << components::aiDifficultyName(difficulty_)
        << ", localUserIndex=" << localUserIndex_ << '\n';
    for (size_t i = 0; i < sides_.size(); ++i) {
        out << " Side index " << i << ":\n";
        sides_[i]->writeText(out);
    }
    out.imbue(previous);
}

std::string BattleReport::toText() const
{
    std::ostringstream out;
    writeText(out);
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const BattleReport& report)
{
    report.writeText(out);
    return out;
}

} // namespace scores
