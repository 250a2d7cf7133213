/*
 * Builds the leadership records once and answers lookups from the finished array. The constructor
 * gives every record its number, its name as text and an amount of 0, then overwrites text and
 * amount from the mod's table. Readers then ask get by number.
 */
#include "gamerules/tables/LeadershipModifiers.h"

#include "gamerules/tables/ModifierEntry.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace gamerules
{

namespace
{
const char* const kLeadershipKey = "leadershipmodifiers";
}

LeadershipModifiers::LeadershipModifiers(const rapidjson::Value* value)
{
    const bool table = value && value->IsObject();
    for (size_t i = 0; i < modifiers_.size(); ++i) {
        const char* name = kLeadershipModifierTypeNames[i];
        LeadershipModifierInfo& info = modifiers_[i];
        info.type = static_cast<int32_t>(i);
        info.description = name;
        if (!table)
            continue;
        // A missing member must fail here, since readModifierEntry would only report it as Absent.
        staticmodel::requireMember(*value, name, kLeadershipKey);
        ModifierEntry entry = readModifierEntry(*value, name, kLeadershipKey, false);
        if (entry.kind == ModifierEntry::Kind::NotObject) {
            info.description.clear();
        } else if (entry.kind == ModifierEntry::Kind::Valid) {
            // Any number counts as Valid, so 1.5 arrives here and is refused, as is 2.0, which
            // rapidjson holds as a double.
            if (!entry.amountIsInteger)
                staticmodel::failModData(
                    staticmodel::memberPath(kLeadershipKey, name), "'amount' must be a whole number");
            info.amount = static_cast<int32_t>(entry.amount);
            info.description = entry.description;
        }
    }
}

const LeadershipModifierInfo& LeadershipModifiers::get(int32_t type) const
{
    return recordOrFirst(modifiers_, type);
}

} // namespace gamerules
