/*
 * Holds what the session announces about armies: the history's save name, the loaded world and the
 * forces waiting for the next game. Each such announcement is first written as text to a call
 * record, then stored. Finding a campaign's recent save is a plain lookup in the settings and
 * leaves no record.
 */
#include "armies/ArmySession.h"

#include "armies/RecentArmySaves.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "staticmodel/Campaign.h"

namespace armies
{

void ArmySession::record(std::string call)
{
    // The outside log gets its copy first, because the move below empties the text. That log is
    // not owned and must outlive its use here.
    if (log_)
        log_->push_back(call);
    calls_.push_back(std::move(call));
}

void ArmySession::scenarioStarting(const std::string& scenarioPath)
{
    record("ArmySession::scenarioStarting " + scenarioPath);
}

void ArmySession::savedGameLoaded(bool success, const std::string& scenarioPath)
{
    record(std::string("ArmySession::savedGameLoaded ") + (success ? "1 " : "0 ") + scenarioPath);
}

void ArmySession::setHistorySaveName(const std::string& name)
{
    record("ArmySession::setHistorySaveName " + name);
    historySaveName_ = name;
    historyDirty_ = true;
}

std::string ArmySession::getRecentSaveName(
    const staticmodel::Campaign* campaign, const core::Config& settings) const
{
    if (!campaign || !campaign->hasOptionalForces())
        return std::string();
    const std::vector<RecentArmySaves::Entry> entries
        = RecentArmySaves::decode(settings.getString(core::SETTING_ARMIES_RECENT_SAVES));
    // Searched from the back, so the last entry for a folder wins: with a/s1, b/s2, a/s3, campaign
    // "a" gets "s3".
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->campaignDir == campaign->getFolder())
            return entry->saveName;
    return std::string();
}

void ArmySession::setNextFixedArmies(
    std::unique_ptr<UnitRoster> core, std::unique_ptr<UnitRoster> support, const std::string& saveName)
{
    // Recorded before the moves, which leave both pointers null and would make every call read "-
    // -". A core roster alone reads "core - " and then the save name.
    record(std::string("ArmySession::setNextFixedArmies ") + (core ? "core " : "- ")
        + (support ? "support " : "- ") + saveName);
    // Replaces whatever was still waiting; a null roster clears its place.
    pendingCoreRoster_ = std::move(core);
    pendingSupportRoster_ = std::move(support);
    pendingHistorySaveName_ = saveName;
}

void ArmySession::setNextArmySpecChoice(const std::vector<PlayerChoice>& choices)
{
    record("ArmySession::setNextArmySpecChoice " + std::to_string(choices.size()));
    pendingArmyChoices_ = choices;
}

void ArmySession::scenarioLoaded(const staticmodel::World& world)
{
    record("ArmySession::scenarioLoaded");
    // Only the address is kept, so unloaded must be called before the world is destroyed.
    world_ = &world;
}

void ArmySession::unloaded()
{
    record("ArmySession::unloaded");
    world_ = nullptr;
}

void ArmySession::deployArmies()
{
    record("ArmySession::deployArmies");
}

void ArmySession::gameSaved(const std::string& name, bool isAutosave)
{
    record("ArmySession::gameSaved " + name + (isAutosave ? " 1" : " 0"));
}

void ArmySession::saveHistoryIfDirty()
{
    record("ArmySession::saveHistoryIfDirty");
    historyDirty_ = false;
}

} // namespace armies
