/*
 * Builds one record per modifier type, in enumeration order, so that a type's number is its
 * position in the vector; get relies on this when it looks up by number.
 */
#include "gamerules/tables/AncientCloseModifiers.h"

#include "gamerules/tables/ModifierEntry.h"

#include <rapidjson/document.h>

namespace gamerules
{

AncientCloseModifiers::AncientCloseModifiers(const rapidjson::Value* value)
{
    modifiers_.reserve(kAncientCloseModifierTypeNames.size());
    for (size_t i = 0; i < kAncientCloseModifierTypeNames.size(); ++i) {
        const char* name = kAncientCloseModifierTypeNames[i];
        const auto type = static_cast<AncientCloseModifierType>(i);
        ModifierEntry entry;
        if (value)
            entry = readModifierEntry(*value, name, "ancientclosemodifiers", true);
        // An entry that is not valid still gets a record, with amount 0 and its name as text.
        // Skipping it would shift the later types.
        if (entry.kind == ModifierEntry::Kind::Valid)
            modifiers_.emplace_back(type, truncateAmount(entry.amount), entry.description, entry.icon);
        else
            modifiers_.emplace_back(type, 0, name, "");
    }
}

const AncientCloseModifier& AncientCloseModifiers::get(int32_t type) const
{
    return recordOrFirst(modifiers_, type);
}

} // namespace gamerules
