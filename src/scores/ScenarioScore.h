// One side's best result in one scenario, as the local scores keep it: what the
// score screen records after a game and what the scenario, campaign and
// achievement code reads back.
#pragma once

#include <memory>
#include <rapidjson/fwd.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

namespace scores
{

using CompactJsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

class ScenarioScore
{
public:
    ScenarioScore(std::string path, int side, int score, int maxScore, int medalCount, bool aiGame,
        int greatestDifficulty);

    // The record that replaces stored: newer's path, side, game kind and total; the
    // better score, medal count and difficulty of the two. Differences in path,
    // side or game kind are logged (the merge goes ahead).
    static std::unique_ptr<ScenarioScore> merge(const ScenarioScore& newer, const ScenarioScore& stored);

    // The record object: "score", "maxScore", "medalCount", "greatestDifficulty".
    void write(CompactJsonWriter& writer) const;

    const std::string& getPath() const { return path_; }
    int getSide() const { return side_; }
    int getScore() const { return score_; }
    int getMaxScore() const { return maxScore_; }
    int getMedalCount() const { return medalCount_; }
    bool isAIGame() const { return aiGame_; }
    int getGreatestDifficulty() const { return greatestDifficulty_; }

    bool operator==(const ScenarioScore& other) const = default;

private:
    std::string path_;
    int side_;
    int score_;
    int maxScore_;
    int medalCount_;
    bool aiGame_;
    int greatestDifficulty_;
};

} // namespace scores
