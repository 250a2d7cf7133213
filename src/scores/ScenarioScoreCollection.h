// The records of one scenario: per side, the best result against the computer
// ("ai") and the best result of other games ("nonai"). Held by LocalPlayer.
#pragma once

#include "scores/ScenarioScore.h"

#include <map>
#include <memory>
#include <string>

namespace scores
{

class ScenarioScoreCollection
{
public:
    using SideScores = std::map<unsigned, std::unique_ptr<ScenarioScore>>;

    explicit ScenarioScoreCollection(std::string path);
    // Reads the scenario's value from the scores file. Side keys that are not plain
    // side numbers and records with a missing or non-integer member are skipped,
    // each with a warning that names fileName; skippedAny tells of them.
    ScenarioScoreCollection(std::string path, const rapidjson::Value& value, const std::string& fileName);

    // The side's record of that game kind; null when there is none.
    const ScenarioScore* get(unsigned side, bool aiGame) const;
    // Merges the record with the side's stored one of the same game kind (or stores
    // it). False, with a warning, for a negative side.
    bool add(std::unique_ptr<ScenarioScore> score);
    // The "ai" records whose greatest difficulty is at least the given one.
    int countAIScoresAtDifficulty(int difficulty) const;
    // {"ai": {side: record, ...}, "nonai": {...}}, sides in ascending order.
    void write(CompactJsonWriter& writer) const;

    const std::string& getPath() const { return path_; }
    const SideScores& getScores(bool aiGame) const { return aiGame ? ai_ : nonAI_; }
    bool skippedAny() const { return skippedAny_; }

private:
    void readSection(
        const rapidjson::Value& value, const char* section, bool aiGame, const std::string& fileName);

    std::string path_;
    // Ordered, so the file lists the sides the same way every time.
    SideScores ai_;
    SideScores nonAI_;
    bool skippedAny_ = false;
};

} // namespace scores
