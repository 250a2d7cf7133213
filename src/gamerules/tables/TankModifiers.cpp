/*
 * Builds the tank-era modifier records from the mod's table and serves them by number. Without a
 * table each record keeps its name as text and an amount of 0.
 */
#include "gamerules/tables/TankModifiers.h"

#include "gamerules/tables/ModifierEntry.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace gamerules
{

TankModifiers::TankModifiers(const rapidjson::Value* value)
{
    const bool table = value && value->IsObject();
    for (size_t i = 0; i < modifiers_.size(); ++i) {
        const char* name = kTankModifierTypeNames[i];
        ModifierInfo& info = modifiers_[i];
        info.type = static_cast<int32_t>(i);
        info.description = name;
        if (!table)
            continue;
        // Makes an incomplete table an error, because readModifierEntry accepts an absent member.
        staticmodel::requireMember(*value, name, "tankmodifiers");
        ModifierEntry entry = readModifierEntry(*value, name, "tankmodifiers", false);
        // A member that is not an object loses its text, while an object with wrongly typed values
        // keeps the name.
        if (entry.kind == ModifierEntry::Kind::NotObject) {
            info.description.clear();
        } else if (entry.kind == ModifierEntry::Kind::Valid) {
            info.amount = static_cast<float>(entry.amount);
            info.description = entry.description;
        }
    }
}

const ModifierInfo& TankModifiers::get(int32_t type) const
{
    return recordOrFirst(modifiers_, type);
}

} // namespace gamerules
