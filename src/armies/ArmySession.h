// The armies of the running game and the campaign history they carry from one
// scenario to the next. Until armies are chosen, deployed and remembered it only
// follows what the session tells it (the save names, the loaded world) and records
// every call, so the session's order of calls can be followed and tested.
#pragma once

#include <string>
#include <vector>

namespace staticmodel
{
class World;
}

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
    void scenarioLoaded(const staticmodel::World& world);
    void unloaded();
    void deployArmies();
    void gameSaved(const std::string& name, bool isAutosave);
    void saveHistoryIfDirty();

    const staticmodel::World* getWorld() const { return world_; }
    // Every call, oldest first, as "ArmySession::deployArmies", ...
    const std::vector<std::string>& getCalls() const { return calls_; }
    void setCallLog(std::vector<std::string>* log) { log_ = log; }

private:
    void record(std::string call);

    std::string historySaveName_;
    bool historyDirty_ = false;
    const staticmodel::World* world_ = nullptr;
    std::vector<std::string> calls_;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace armies
