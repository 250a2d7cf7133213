/*
 * Builds the morale records from the mod's table and serves them by number, each starting with its
 * own name and an amount of 0.
 */
#include "gamerules/tables/NapoleonicMoraleModifiers.h"

#include "gamerules/tables/ModifierEntry.h"

#include <rapidjson/document.h>

namespace gamerules
{

NapoleonicMoraleModifiers::NapoleonicMoraleModifiers(const rapidjson::Value* value)
{
    for (size_t i = 0; i < modifiers_.size(); ++i) {
        const char* name = kNapoleonicMoraleModifierTypeNames[i];
        ModifierInfo& info = modifiers_[i];
        info.type = static_cast<int32_t>(i);
        info.description = name;
        if (!value)
            continue;
        ModifierEntry entry = readModifierEntry(*value, name, "napoleonicmoralemodifiers", false);
        // An entry that is absent, not an object or of the wrong types keeps those defaults
        // without an error. Fractions survive, so 0.5 stays 0.5.
        if (entry.kind == ModifierEntry::Kind::Valid) {
            info.amount = static_cast<float>(entry.amount);
            info.description = entry.description;
        }
    }
}

const ModifierInfo& NapoleonicMoraleModifiers::get(int32_t type) const
{
    return recordOrFirst(modifiers_, type);
}

} // namespace gamerules
