// The local player's records: the best result of each side of each scenario,
// against the computer and in other games, and the player's statistics, kept in
// "local-scores.json" in the Library directory. Read once when the player is
// made at start-up; rewritten whole when a result is added, and when the
// statistics changed at the end of a game and at exit.
#pragma once

#include "scores/PlayerStats.h"
#include "scores/ScenarioScoreCollection.h"

#include <map>
#include <memory>
#include <string>

namespace components
{
class BlueprintManager;
}
namespace engine
{
class FileUtils;
}
namespace staticmodel
{
class CampaignList;
}

namespace scores
{

class LocalPlayer
{
public:
    // Reads the scores file. The blueprints, campaigns, data files and key text serve
    // the one-time import of an older version's scores when the file does not exist yet.
    LocalPlayer(const staticmodel::AchievementDefinitions& definitions, state::EntityManager& entities,
        core::PlayerManager& players, scripting::EventManager& events, AchievementManager& achievements,
        components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
        const engine::FileUtils& files, const std::string& legacyKeyText);

    // An older version's scenario path "X/scenarioY" as "data/scenarios/X/Y/state.json";
    // a path without "/scenario" unchanged.
    static std::string rewriteLegacyPath(const std::string& path);
    // Writes the statistics when they changed since the last save.
    ~LocalPlayer();
    LocalPlayer(const LocalPlayer&) = delete;
    LocalPlayer& operator=(const LocalPlayer&) = delete;

    // The scenario's records, or null; the path must be spelled as it was recorded.
    const ScenarioScoreCollection* getScenarioScores(const std::string& path) const;
    // Merges the record into its scenario's and saves the file.
    void addScenarioScore(std::unique_ptr<ScenarioScore> score);
    // The records against the computer, over all scenarios, won at the difficulty or above.
    int countAIScoresAtDifficulty(int difficulty) const;
    // Writes the whole file atomically; false (logged) when it could not be written,
    // the records in memory staying as they are.
    bool save();
    // Saves when the statistics changed since the last save.
    bool saveIfChanged();

    // The file as save writes it.
    std::string writeText() const;
    const std::map<std::string, std::unique_ptr<ScenarioScoreCollection>>& getAllScores() const
    {
        return scenarios_;
    }
    PlayerStats& getStats() { return *stats_; }
    const PlayerStats& getStats() const { return *stats_; }
    const std::string& getPath() const { return path_; }

private:
    // Fills the records from the file; the statistics' saved value when there is one.
    const rapidjson::Value* load(rapidjson::Document& doc, std::string& text);
    // Merges the record into its scenario's without saving; false when refused.
    bool mergeScenarioScore(std::unique_ptr<ScenarioScore> score);
    // Keeps a copy of a file that could not be read whole, before a save drops what was lost.
    void keepAside(const std::string& text);
    // Merges the records of "local-scores.xml" beside the scores file, when there is one.
    void importLegacyScores(components::BlueprintManager& blueprints,
        const staticmodel::CampaignList& campaigns, const engine::FileUtils& files,
        const std::string& legacyKeyText);

    scripting::EventManager& events_;
    std::string path_;
    std::string shownPath_;
    bool existed_ = false;
    // Set when the file exists but could not be read, or could not be kept aside:
    // rewriting it would lose what it holds.
    bool saveRefused_ = false;
    bool keptAside_ = false;
    // Ordered, so the file lists the scenarios the same way every time.
    std::map<std::string, std::unique_ptr<ScenarioScoreCollection>> scenarios_;
    std::unique_ptr<PlayerStats> stats_;
};

} // namespace scores
