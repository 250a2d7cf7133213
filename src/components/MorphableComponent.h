// What an entity turns into when it morphs (changes formation, mounts or
// dismounts, merges), the kind of that morph and the kinds made this turn.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "t2d/utils/InternedString.h"

#include <cstdint>
#include <set>
#include <string>

namespace components
{

enum class MorphType : uint32_t { Mount, Dismount, Formation, MergeUnmerge, Move, Scripting, COUNT };
enum class MorphLock : uint32_t { Never, OnTurnEnd, Locked, COUNT };

// "COUNT" just past the table, "[Unknown MorphType]" (MorphLock) beyond.
std::string morphTypeName(MorphType type);
std::string morphLockName(MorphLock lock);

class MorphableComponent : public TableComponent<MorphableComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Morphable;

    // Made a morph this turn of a kind other than MergeUnmerge and Scripting.
    bool hasMorphedThisTurn() const;

    // equals: leaves out lastMorphWasMove, which is never written (kFields).
    // b, mt, ps, mtd (one key per kind), dv, ml: what is saved and compared;
    // "m", an older form of mt, is read only.
    static const FieldTable<MorphableComponent> kFields;

    // The blueprint the entity turns into: following these names gives its morph cycle.
    t2d::utils::InternedString blueprint;
    MorphType morphType = MorphType::Formation;
    bool ps = true;
    bool dv = false;
    std::set<MorphType> morphTypesDone;
    // Set by the morph action on the new blueprint's component.
    bool lastMorphWasMove = false;
    // Locked gives the entity no morph cycle.
    MorphLock morphLock = MorphLock::Never;
};

} // namespace components
