// A read-only army with a place for every unit, used where the player does not
// build the army from points: a campaign's core force and the optional forces its
// scenarios offer. Read and kept by armies::FixedArmies.
#pragma once

#include "t2d/utils/InternedString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace components
{
class Blueprint;
}

namespace armies
{

struct FixedArmyEntry {
    // The deployment point the unit is placed at.
    t2d::utils::InternedString place;
    // Kept by the blueprint manager for the whole run.
    const components::Blueprint* blueprint = nullptr;
};

// The units of one blueprint name: the index of the first in the entries, and how many.
struct FixedArmyKind {
    int32_t firstEntry = 0;
    int32_t count = 0;
};

class FixedArmy
{
public:
    // Appends the unit and counts it under its blueprint's name.
    void addEntry(t2d::utils::InternedString place, const components::Blueprint& blueprint);

    int32_t getEntryCount() const { return static_cast<int32_t>(entries_.size()); }
    // Null for an index outside the army.
    const FixedArmyEntry* getEntry(int32_t index) const;
    // Kinds in the order their blueprints first appear.
    int32_t getKindCount() const { return static_cast<int32_t>(kinds_.size()); }
    // The blueprint of the kind's first entry and, in count, how many units it has;
    // null (count untouched) for an index outside the kinds.
    const components::Blueprint* getKind(int32_t index, int32_t& count) const;

private:
    std::vector<FixedArmyEntry> entries_;
    // Appended as names first appear, so already ordered by first entry.
    std::vector<FixedArmyKind> kinds_;
    // Blueprint name -> index into kinds_; looked up only, never walked.
    std::map<std::string, size_t, std::less<>> kindByName_;
};

} // namespace armies
