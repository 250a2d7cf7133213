// The records of what happened last that the rules read back later in the same turn
// and that a state carries in its "replay" object: the last morph with the unit's
// components before it, the last rotation and ranged attack, the buff and facing
// records, the unit that may advance and where, the last path, and the die's state.
// Declared here so that the rules and the state reader and writer need nothing of the
// systems; systems::ReplaySystem keeps the records.
#pragma once

#include "components/JsonWriter.h"

#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace components
{
class Blueprint;
struct DraftEntity;
} // namespace components

namespace state
{

class ReplayRecords
{
public:
    virtual ~ReplayRecords() = default;

    // 1 in a network game until the replay of remote steps has caught up with the server
    // (orders are refused then), else 0.
    virtual int getReplayMode() const = 0;

    // Writes the members of the "replay" object; the caller opens and closes it.
    virtual void writeState(JsonWriter& writer) const = 0;
    // Forgets what a state's record restores, before one is read; "loa" stays.
    virtual void resetForLoad() = 0;
    // Replaces the pre-morph record: the entity, its blueprint (may be null) and
    // every component of the draft, which is left empty.
    virtual void restoreLastMorph(
        uint32_t entity, components::DraftEntity& components, const components::Blueprint* blueprint)
        = 0;
    // The die's state from its decimal text; false, leaving it unchanged with a
    // warning, when the text holds no valid state.
    virtual bool setDieState(std::string_view text) = 0;

    // Keeps the entity's pre-morph state: its blueprint and a copy of every
    // component it has now; an earlier record is forgotten.
    virtual void recordMorph(uint32_t entity) = 0;
    // Forgets the pre-morph record with whatever copies it still holds.
    virtual void clearLastMorph() = 0;
    virtual uint32_t getLastMorphEntity() const = 0;
    virtual const components::Blueprint* getLastMorphBlueprint() const = 0;
    // One slot per component type, filled where the entity had one. The morph
    // that restores the record moves the copies out before it clears it.
    virtual const components::DraftEntity& getLastMorphComponents() const = 0;
    virtual components::DraftEntity& getLastMorphComponents() = 0;

    virtual uint32_t getLastRotatedEntity() const = 0;
    virtual void setLastRotatedEntity(uint32_t entity) = 0;
    // The last ranged attack: the attacker lifted to the unit it is attached to, the
    // entity that fired, its target and the weapon group of the weapon (0 for none).
    virtual uint32_t getLastRangedAttacker() const = 0;
    virtual void setLastRangedAttacker(uint32_t entity) = 0;
    virtual uint32_t getLastRangedAttackerInner() const = 0;
    virtual void setLastRangedAttackerInner(uint32_t entity) = 0;
    virtual uint32_t getLastRangedDefender() const = 0;
    virtual int32_t getLastRangedWeaponGroup() const = 0;
    virtual void setLastRangedDefender(uint32_t entity) = 0;
    virtual void setLastRangedWeaponGroup(int32_t group) = 0;

    // The "loa" record: a unit that may advance after destroying an adjacent
    // defender, and the hexes it may advance into.
    virtual uint32_t getLoaEntity() const = 0;
    virtual void setLoaEntity(uint32_t entity) = 0;
    virtual const std::set<int32_t>& getLoaHexes() const = 0;
    virtual void setLoaHexes(std::set<int32_t> hexes) = 0;
    virtual void addLoaHex(int32_t hex) = 0;

    // The buff-4 record: true when the attacker is the one that last suppressed and
    // the entity among those it suppressed since.
    virtual bool containsRecordedIndex(uint32_t attacker, uint32_t entity) const = 0;

    // The facing a unit had before its first ranged attack or face order since
    // another unit's: the fire-team rules judge against it whether it turned to fire.
    virtual uint32_t getPreOrderFacingEntity() const = 0;
    virtual std::pair<float, float> getPreOrderFacing() const = 0;

    // The hexes of a charge or move as it set off, for the replay to show; the
    // last one is kept with the unit that follows it.
    virtual void recordPath(const std::vector<int32_t>& hexes, uint32_t entity = 0xFFFFFFFFu) = 0;
    virtual const std::vector<int32_t>& getLastPath() const = 0;
    // The unit of the last recorded path; 4294967295 for none.
    virtual uint32_t getRecordedPathEntity() const = 0;
};

} // namespace state
