/*
 * Reads roster entries with a bounds check and fills a roster from a fixed army, one appended
 * entry per army entry.
 */
#include "armies/UnitRoster.h"

#include "armies/FixedArmy.h"
#include "components/Blueprint.h"
#include "components/HitPointsComponent.h"

namespace armies
{

RosterEntry UnitRoster::getEntry(int32_t index) const
{
    // A negative index must be caught here, since the cast to size_t would turn it into a huge
    // one.
    if (index < 0 || index >= getEntryCount())
        return RosterEntry {};
    return entries_[static_cast<size_t>(index)];
}

void appendFixedArmyRoster(UnitRoster& roster, const FixedArmy& army)
{
    for (int32_t i = 0; i < army.getEntryCount(); ++i) {
        const FixedArmyEntry* entry = army.getEntry(i);
        const auto* hitPoints = static_cast<const components::HitPointsComponent*>(
            entry->blueprint->getComponent(components::ComponentType::HitPoints));
        roster.append(RosterEntry { entry->blueprint, hitPoints ? hitPoints->current : 0, entry->place });
    }
}

} // namespace armies
