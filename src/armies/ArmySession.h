// The armies of the running game and the campaign history they carry from one
// scenario to the next. Until armies are chosen, deployed and remembered it only
// follows what the session tells it (the save names, the loaded world) and records
// every call, so the session's order of calls can be followed and tested.
#pragma once

#include "armies/PlayerChoice.h"
#include "armies/UnitRoster.h"

#include <memory>
#include <string>
#include <vector>

namespace core
{
class Config;
}
namespace staticmodel
{
class Campaign;
class World;
} // namespace staticmodel

namespace armies
{

class ArmySession
{
public:
    ArmySession() = default;
    ArmySession(const ArmySession&) = delete;
    ArmySession& operator=(const ArmySession&) = delete;

    void scenarioStarting(const std::string& scenarioPath);
    void savedGameLoaded(bool success, const std::string& scenarioPath);
    void setHistorySaveName(const std::string& name);
    const std::string& getHistorySaveName() const { return historySaveName_; }
    // The save name the campaign's army history was written under last, from the
    // settings' "armies-recent-saves"; empty for none, for a campaign without optional
    // forces (its army is never carried over) and for no campaign.
    std::string getRecentSaveName(const staticmodel::Campaign* campaign, const core::Config& settings) const;
    void scenarioLoaded(const staticmodel::World& world);
    void unloaded();
    void deployArmies();
    void gameSaved(const std::string& name, bool isAutosave);
    void saveHistoryIfDirty();
    // The fixed forces of the game about to start and their campaign army save; either
    // roster may be none. They wait here until the game starts.
    void setNextFixedArmies(
        std::unique_ptr<UnitRoster> core, std::unique_ptr<UnitRoster> support, const std::string& saveName);
    // The force builder's army choices, index = side, for the game about to start; a
    // force-builder challenge is not handed over here.
    void setNextArmySpecChoice(const std::vector<PlayerChoice>& choices);
    const std::vector<PlayerChoice>& getPendingArmyChoices() const { return pendingArmyChoices_; }
    const UnitRoster* getPendingCoreRoster() const { return pendingCoreRoster_.get(); }
    const UnitRoster* getPendingSupportRoster() const { return pendingSupportRoster_.get(); }
    const std::string& getPendingHistorySaveName() const { return pendingHistorySaveName_; }

    const staticmodel::World* getWorld() const { return world_; }
    // Every call, oldest first, as "ArmySession::deployArmies", ...
    const std::vector<std::string>& getCalls() const { return calls_; }
    void setCallLog(std::vector<std::string>* log) { log_ = log; }

private:
    void record(std::string call);

    std::string historySaveName_;
    bool historyDirty_ = false;
    const staticmodel::World* world_ = nullptr;
    std::unique_ptr<UnitRoster> pendingCoreRoster_;
    std::unique_ptr<UnitRoster> pendingSupportRoster_;
    std::string pendingHistorySaveName_;
    std::vector<PlayerChoice> pendingArmyChoices_;
    std::vector<std::string> calls_;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace armies
