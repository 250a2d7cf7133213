/*
 * Fills a fixed table of morale modifiers from an optional JSON value, one slot per type index,
 * and hands the slots out by type.
 */
#include "gamerules/NapoleonicMoraleModifiers.h"

#include "gamerules/ModifierEntry.h"

#include <rapidjson/document.h>

namespace gamerules
{

NapoleonicMoraleModifiers::NapoleonicMoraleModifiers(const rapidjson::Value* value)
{
    for (size_t i = 0; i < modifiers_.size(); ++i) {
        const char* name = kNapoleonicMoraleModifierTypeNames[i];
        ModifierInfo& info = modifiers_[i];
        info.type = static_cast<int32_t>(i);
        // The type name serves as the description until a Valid entry replaces it.
        info.description = name;
        if (!value)
            continue;
        ModifierEntry entry = readModifierEntry(*value, name, "napoleonicmoralemodifiers", false);
        if (entry.kind == ModifierEntry::Kind::Valid) {
            info.amount = static_cast<float>(entry.amount);
            info.description = entry.description;
        }
    }
}

const ModifierInfo& NapoleonicMoraleModifiers::get(int32_t type) const
{
    // A type outside the table, negative or too large, gets entry 0 instead.
    if (type < 0 || static_cast<size_t>(type) >= modifiers_.size())
        return modifiers_[0];
    return modifiers_[static_cast<size_t>(type)];
}

} // namespace gamerules
