/*
 * Holds one result and gives the two operations the local scores need on it: combining it with an
 * earlier result and writing it as JSON.
 */
#include "scores/ScenarioScore.h"

#include "t2d/utils/logger.h"

#include <algorithm>
#include <utility>

namespace scores
{

ScenarioScore::ScenarioScore(
    std::string path, int side, int score, int maxScore, int medalCount, bool aiGame, int greatestDifficulty)
    : path_(std::move(path))
    , side_(side)
    , score_(score)
    , maxScore_(maxScore)
    , medalCount_(medalCount)
    , aiGame_(aiGame)
    , greatestDifficulty_(greatestDifficulty)
{
}

// The order of the arguments matters, as the total is taken from newer: 80 of 100 with 1 medal
// merged into a stored 90 of 120 with 2 medals gives 90 of 100 with 2 medals.
std::unique_ptr<ScenarioScore> ScenarioScore::merge(const ScenarioScore& newer, const ScenarioScore& stored)
{
    if (newer.path_ != stored.path_)
        logger_log(3, "ScenarioScore merge: paths do not match.");
    if (newer.side_ != stored.side_)
        logger_log(3, "ScenarioScore merge: sides do not match.");
    if (newer.aiGame_ != stored.aiGame_)
        logger_log(3, "ScenarioScore merge: aiGames do not match.");
    // The total comes from the latest game: it is the scale the latest score was made on.
    return std::make_unique<ScenarioScore>(newer.path_, newer.side_, std::max(newer.score_, stored.score_),
        newer.maxScore_, std::max(newer.medalCount_, stored.medalCount_), newer.aiGame_,
        std::max(newer.greatestDifficulty_, stored.greatestDifficulty_));
}

void ScenarioScore::write(CompactJsonWriter& writer) const
{
    // Side and game kind are left out because ScenarioScoreCollection::write puts them in the
    // enclosing keys. The four names have to match kScoreRecordMembers, or readSection would skip
    // the record.
    writer.StartObject();
    writer.Key("score");
    writer.Int(score_);
    writer.Key("maxScore");
    writer.Int(maxScore_);
    writer.Key("medalCount");
    writer.Int(medalCount_);
    writer.Key("greatestDifficulty");
    writer.Int(greatestDifficulty_);
    writer.EndObject();
}

} // namespace scores
