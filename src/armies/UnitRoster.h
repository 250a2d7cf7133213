// The units of one side's army as the session hands them to the deployer: a
// campaign's core force and chosen support, and the survivors carried from one
// campaign scenario to the next. Owned by whoever holds it; handed over by moving.
#pragma once

#include "t2d/utils/InternedString.h"

#include <cstdint>
#include <vector>

namespace components
{
class Blueprint;
}

namespace armies
{

class FixedArmy;

// One unit: its blueprint (kept by the blueprint manager for the whole run), the hit
// points it starts with (the deployer passes over units below 1) and the deployment
// point it is placed at, null when it has none.
struct RosterEntry {
    const components::Blueprint* blueprint = nullptr;
    int32_t hitPoints = 0;
    t2d::utils::InternedString place;
};

class UnitRoster
{
public:
    void append(const RosterEntry& entry) { entries_.push_back(entry); }
    int32_t getEntryCount() const { return static_cast<int32_t>(entries_.size()); }
    // The entry by value; {null, 0, null} for an index outside the roster.
    RosterEntry getEntry(int32_t index) const;
    const std::vector<RosterEntry>& getEntries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

private:
    std::vector<RosterEntry> entries_;
};

// Appends one entry per unit of the fixed army, in its order, with the current hit
// points of the blueprint's HitPoints (0 for a blueprint without one).
void appendFixedArmyRoster(UnitRoster& roster, const FixedArmy& army);

} // namespace armies
