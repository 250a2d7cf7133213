// The local player's running statistics: computer units destroyed per unit kind
// (kept in the scores file) and the current run of computer units destroyed
// without a loss (this run only). It hears every destruction and hands the
// counts to the achievement manager. Owned by LocalPlayer.
#pragma once

#include "scores/ScenarioScore.h"

#include <map>
#include <rapidjson/fwd.h>
#include <string>

namespace core
{
class PlayerManager;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class AchievementDefinitions;
}

namespace scores
{

class AchievementManager;

class PlayerStats
{
public:
    // saved: the "stats" value of the scores file, or null. Counts that are not
    // integers are skipped with a warning naming fileName.
    PlayerStats(const staticmodel::AchievementDefinitions& definitions, state::EntityManager& entities,
        core::PlayerManager& players, scripting::EventManager& events, const rapidjson::Value* saved,
        AchievementManager& achievements, const std::string& fileName = "");
    ~PlayerStats();
    PlayerStats(const PlayerStats&) = delete;
    PlayerStats& operator=(const PlayerStats&) = delete;

    void onEntityWillBeDestroyed(unsigned entityID, unsigned attackerID);
    // {"aiUnitsDestroyed": {blueprint name: count, ...}}, names in ascending order.
    void write(CompactJsonWriter& writer) const;

    int getDestroyedCount(const std::string& blueprint) const;
    const std::map<std::string, int>& getDestroyedCounts() const { return destroyed_; }
    int getNoLossStreak() const { return noLossStreak_; }
    // Whether the saved counts changed since they were read or last written.
    bool hasUnsavedChanges() const { return unsaved_; }
    bool skippedAny() const { return skippedAny_; }
    void markSaved() { unsaved_ = false; }

private:
    const staticmodel::AchievementDefinitions& definitions_;
    state::EntityManager& entities_;
    core::PlayerManager& players_;
    scripting::EventManager& events_;
    AchievementManager& achievements_;
    // Ordered, so the file lists the kinds the same way every time.
    std::map<std::string, int> destroyed_;
    int noLossStreak_ = 0;
    bool unsaved_ = false;
    bool skippedAny_ = false;
};

} // namespace scores
