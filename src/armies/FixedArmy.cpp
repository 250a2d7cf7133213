/*
 * Keeps an army's units in the order they were added and groups them by blueprint name. Kinds
 * refer to entries by index, so they stay valid when the entry list grows.
 */
#include "armies/FixedArmy.h"

#include "components/Blueprint.h"

namespace armies
{

void FixedArmy::addEntry(t2d::utils::InternedString place, const components::Blueprint& blueprint)
{
    const int32_t index = getEntryCount();
    entries_.push_back(FixedArmyEntry { place, &blueprint });
    // emplace leaves a known name alone; a new one gets the index its kind is about to take. Names
    // A, B, A give kinds {0, 2} and {1, 1}.
    const auto [found, added] = kindByName_.emplace(blueprint.getName(), kinds_.size());
    if (added)
        kinds_.push_back(FixedArmyKind { index, 1 });
    else
        ++kinds_[found->second].count;
}

const FixedArmyEntry* FixedArmy::getEntry(int32_t index) const
{
    if (index < 0 || index >= getEntryCount())
        return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

const components::Blueprint* FixedArmy::getKind(int32_t index, int32_t& count) const
{
    if (index < 0 || index >= getKindCount())
        return nullptr;
    const FixedArmyKind& kind = kinds_[static_cast<size_t>(index)];
    count = kind.count;
    return entries_[static_cast<size_t>(kind.firstEntry)].blueprint;
}

} // namespace armies
