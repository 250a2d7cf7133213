// The surviving core force of each finished campaign scenario, kept so that the
// units come back in the next scenario with the hit points they kept. Stored as a
// small JSON file beside the player's saved games ("campaigns/" + save name); read
// and written by the army session, read by the campaign windows.
#pragma once

#include "armies/UnitRoster.h"

#include <cstdint>
#include <map>
#include <string>

namespace components
{
class BlueprintManager;
}

namespace state
{
class EntityManager;
}

namespace armies
{

class ArmyHistory
{
public:
    // The largest history file read: far more than any campaign's survivors.
    static constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;

    ArmyHistory() = default;
    // Reads the file; one that does not parse (an absent or empty one too) is reported
    // and gives an empty history. Units whose blueprint is gone or with hit points
    // below 1 are dropped; of a scenario named twice the first stays.
    ArmyHistory(const std::string& path, components::BlueprintManager& blueprints);

    // The history file of a save name: "campaigns/" + name in the Library. Empty, with
    // a warning, for a name that is no plain file name (save names come from saved
    // games and from the settings, which anyone can edit).
    static std::string getPath(const std::string& saveName);

    // Writes the whole history as compact JSON, replacing the file in one step; false
    // (logged, the old file left as it was) when the write fails. The same history
    // always gives the same bytes.
    bool save(const std::string& path) const;
    // Records or replaces the roster of the scenario.
    void set(const std::string& scenarioKey, UnitRoster roster);
    // Null when the scenario is not recorded.
    const UnitRoster* find(const std::string& scenarioKey) const;
    // The first key in key order; empty for an empty history. Every scenario of one
    // history belongs to one campaign, so any key names the campaign.
    std::string getFirstScenario() const;
    size_t getScenarioCount() const { return rosters_.size(); }
    bool isEmpty() const { return rosters_.empty(); }

private:
    // Ordered by key, so the file is the same text every time.
    std::map<std::string, UnitRoster, std::less<>> rosters_;
};

// A new roster of the side's surviving core-force units, in ascending entity id:
// each with its HitPoints' current value (1 without one) and its core force's place,
// when it has a blueprint and hit points above 0.
UnitRoster collectSurvivors(const state::EntityManager& entities, uint32_t side);

} // namespace armies
