// The armies of the next game, carried from the windows that choose them to the
// moment the scenario has loaded, and a campaign's surviving core force carried
// from one scenario to the next. Before a game starts it holds per-side choices
// (saved armies, computer specifications), a force-builder challenge, or a
// campaign's core and support rosters; when the state has loaded it gives each
// side its nation, and when the start has finished it deploys the armies. Around
// campaign games it keeps the army history: loaded at a scenario's start, the
// survivors recorded after a victory, written beside the player's saved games.
// Built once by the simulation graph; main thread only.
#pragma once

#include "armies/PlayerChoice.h"
#include "armies/UnitRoster.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace core
{
class Config;
class PlayerManager;
} // namespace core
namespace net
{
class Challenge;
class Client;
class PlayerContent;
} // namespace net
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Campaign;
class Mod;
class World;
} // namespace staticmodel

namespace armies
{

class AIArmyChooser;
class ArmyHistory;
class ArmySpec;
class ArmySpecList;
class Deployer;
class RecentArmySaves;

class ArmySession
{
public:
    struct Collaborators {
        const staticmodel::Mod& mod;
        Deployer& deployer;
        components::BlueprintManager& blueprints;
        ArmySpecList& specs;
        AIArmyChooser& aiChooser;
        core::PlayerManager& players;
        state::EntityManager& entities;
        // The logged-in user name says which slot of a challenge is ours.
        const net::Client& client;
        RecentArmySaves& recentSaves;
        net::PlayerContent& playerContent;
    };

    explicit ArmySession(const Collaborators& with);
    ~ArmySession();
    ArmySession(const ArmySession&) = delete;
    ArmySession& operator=(const ArmySession&) = delete;

    // The armies of the next game: per-side choices (index = side), or a force-builder
    // challenge. The challenge is the challenge cache's shared record, so a log-out that
    // empties the cache leaves it valid here; it is kept until the next call, so later
    // loads of the same game give the sides their nations again. A call with both is
    // refused the challenge (with a warning): the list decides.
    void setNextArmySpecChoice(
        const std::vector<PlayerChoice>& choices, std::shared_ptr<const net::Challenge> challenge = nullptr);
    // The save name the campaign's army history was written under last, from the
    // settings' "armies-recent-saves"; empty for none, for a campaign without optional
    // forces (its army is never carried over) and for no campaign.
    std::string getRecentSaveName(const staticmodel::Campaign* campaign, const core::Config& settings) const;
    // The fixed forces of the game about to start and their campaign army save; either
    // roster may be none. They wait here until the game starts.
    void setNextFixedArmies(
        std::unique_ptr<UnitRoster> core, std::unique_ptr<UnitRoster> support, const std::string& saveName);
    void setHistorySaveName(const std::string& name);
    const std::string& getHistorySaveName() const { return historySaveName_; }

    // Before a scenario's state loads: takes over the pending rosters, or prepares the
    // survivors of the campaign's previous scenario from the history.
    void scenarioStarting(const std::string& scenarioPath);
    // After a saved game loaded: the history of a later campaign scenario is read again.
    void savedGameLoaded(bool success, const std::string& scenarioPath);
    // At the end of every state load: each side's nation from the chosen armies.
    void assignSideSpecs();
    // The deployer sees the world through the graph's loadWorld; the session only
    // remembers that a scenario is there.
    void scenarioLoaded(const staticmodel::World& world);
    void unloaded();
    // Once a scenario start has finished: deploys every army of the game, in this
    // order of precedence: the rosters, the choices, the challenge.
    void deployArmies();
    // The local side won: its surviving core force is recorded for the scenario and the
    // history written.
    void recordSurvivors(UnitRoster roster, const std::string& scenarioPath);
    void gameSaved(const std::string& name, bool isAutosave);
    void saveHistoryIfDirty();

    const std::vector<PlayerChoice>& getPendingArmyChoices() const { return choices_; }
    const net::Challenge* getChallenge() const { return challenge_.get(); }
    const UnitRoster* getPendingCoreRoster() const { return pendingCoreRoster_.get(); }
    const UnitRoster* getPendingSupportRoster() const { return pendingSupportRoster_.get(); }
    const std::string& getPendingHistorySaveName() const { return pendingHistorySaveName_; }
    const UnitRoster* getCoreRoster() const { return coreRoster_.get(); }
    const UnitRoster* getSupportRoster() const { return supportRoster_.get(); }
    const ArmyHistory* getHistory() const { return history_.get(); }
    bool isHistoryDirty() const { return historyDirty_; }
    // The specifications the last state load gave the sides (null where none).
    const std::vector<const ArmySpec*>& getSideSpecs() const { return sideSpecs_; }

    const staticmodel::World* getWorld() const { return world_; }
    // Every call the session made, oldest first, as "ArmySession::deployArmies", ...
    const std::vector<std::string>& getCalls() const { return calls_; }
    void setCallLog(std::vector<std::string>* log) { log_ = log; }

private:
    void record(std::string call);
    // The campaign holding the scenario ("data/..."), and the scenario's index in it.
    const staticmodel::Campaign* campaignOf(const std::string& scenarioPath, size_t& index) const;
    // Replaces the held history with the one written under the save name.
    void loadHistory(const std::string& saveName);
    // Writes the held history under the save name; false (logged) when nothing was written.
    bool writeHistory(const std::string& saveName) const;
    void buildSideSpecs();
    void applyChallengeNations();
    // The side the campaign rosters belong to; false when there is none.
    bool rosterSide(uint32_t& side) const;
    bool deployRosters();
    bool deployChoices();
    bool deployChallenge();

    Collaborators with_;
    std::string historySaveName_;
    bool historyDirty_ = false;
    std::unique_ptr<ArmyHistory> history_;
    std::unique_ptr<UnitRoster> coreRoster_;
    std::unique_ptr<UnitRoster> supportRoster_;
    std::unique_ptr<UnitRoster> pendingCoreRoster_;
    std::unique_ptr<UnitRoster> pendingSupportRoster_;
    std::string pendingHistorySaveName_;
    std::vector<PlayerChoice> choices_;
    std::shared_ptr<const net::Challenge> challenge_;
    std::vector<const ArmySpec*> sideSpecs_;
    // The scenario started last ("data/..."): its campaign entry names the rosters' side
    // when no one plays locally.
    std::string scenarioPath_;
    const staticmodel::World* world_ = nullptr;
    std::vector<std::string> calls_;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace armies
