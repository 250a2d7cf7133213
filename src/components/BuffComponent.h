// The buffs on a unit (immobilised, suppressed, alert, ...), each with a
// value, in the order they came. Other parts change the list only through
// addBuff and removeBuff, so that every removal is announced.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scripting
{
class EventManager;
}

namespace components
{

enum class BuffType : uint32_t {
    Immobilised,
    WeaponDestroyed,
    CrewStunned,
    Cautious,
    Suppressed,
    Alert,
    Encamped,
    COUNT
};

// "COUNT" just past the table, "[Unknown BuffType]" beyond.
std::string buffTypeName(BuffType type);

struct Buff {
    // A BuffType value.
    int32_t type = 0;
    int32_t value = 0;
    friend bool operator==(const Buff&, const Buff&) = default;

    // t, v: what an entry saves and compares.
    static const FieldTable<Buff> kFields;
};

class BuffComponent : public TableComponent<BuffComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Buff;

    bool hasBuff(int32_t type) const;
    // False, changing nothing, when a buff of the type is there already. The
    // caller raises BuffAdded.
    bool addBuff(int32_t type, int32_t value);
    // Adds the buff even when one of the type is there: some damage stacks. The
    // caller raises BuffAdded.
    void appendBuff(int32_t type, int32_t value) { buffs_.push_back({ type, value }); }
    // Removes the last buff of the type and raises BuffRemoved (entity, type);
    // false, raising nothing, when there is none.
    bool removeBuff(int32_t type, uint32_t entity, scripting::EventManager& events);

    const std::vector<Buff>& getBuffs() const { return buffs_; }

    // equals: the same entries in the same order (kFields).
    // The list of entries, read and written bare.
    static const FieldTable<BuffComponent> kFields;

private:
    static const Field<BuffComponent> kFieldList[1];

    std::vector<Buff> buffs_;
};

} // namespace components
