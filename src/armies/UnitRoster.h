// The units of a fixed force handed from the force and difficulty windows, through the
// briefing, to the army session for the coming game. Each owner holds its rosters alone:
// a roster is handed on by moving it.
#pragma once

#include "t2d/utils/InternedString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace components
{
class Blueprint;
}

namespace armies
{

struct RosterEntry {
    // Owned by the blueprint manager, which outlives every roster.
    const components::Blueprint* blueprint = nullptr;
    int32_t hitPoints = 0;
    // The deployment point the unit is placed at; null for none.
    t2d::utils::InternedString place;
};

class UnitRoster
{
public:
    void add(const RosterEntry& entry) { entries_.push_back(entry); }
    size_t getEntryCount() const { return entries_.size(); }
    // {none, 0, none} for an index past the end.
    RosterEntry getEntry(size_t index) const
    {
        return index < entries_.size() ? entries_[index] : RosterEntry {};
    }

private:
    std::vector<RosterEntry> entries_;
};

} // namespace armies
