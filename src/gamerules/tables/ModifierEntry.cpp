/*
 * Reads one named modifier out of a mod table and sorts it into a kind, leaving it to each table's
 * constructor to decide what a missing or malformed entry means. Fractional amounts stay doubles,
 * and truncateAmount is there for tables that want whole numbers.
 */
#include "gamerules/tables/ModifierEntry.h"

#include "t2d/utils/ModDataError.h"

#include <cmath>
#include <limits>
#include <rapidjson/document.h>

namespace gamerules
{

ModifierEntry readModifierEntry(
    const rapidjson::Value& table, const char* name, const char* tableKey, bool iconRequired)
{
    ModifierEntry entry;
    const rapidjson::Value* member = staticmodel::findMember(table, name);
    if (!member)
        return entry;
    if (!member->IsObject()) {
        entry.kind = ModifierEntry::Kind::NotObject;
        return entry;
    }
    const std::string where = staticmodel::memberPath(tableKey, name);
    const rapidjson::Value& amount = staticmodel::requireMember(*member, "amount", where);
    const rapidjson::Value& description = staticmodel::requireMember(*member, "description", where);
    // An optional icon may be null here, while a required one that is missing fails like the other
    // two members.
    const rapidjson::Value* icon = iconRequired ? &staticmodel::requireMember(*member, "icon", where)
                                                : staticmodel::findMember(*member, "icon");
    // The icon is kept even if the entry turns out Invalid, so hasIcon can be true without a valid
    // amount.
    if (icon && icon->IsString()) {
        entry.hasIcon = true;
        entry.icon = icon->GetString();
    }
    const bool valid = amount.IsNumber() && description.IsString() && (!iconRequired || entry.hasIcon);
    entry.kind = valid ? ModifierEntry::Kind::Valid : ModifierEntry::Kind::Invalid;
    if (valid) {
        entry.amount = amount.GetDouble();
        entry.amountIsInteger = amount.IsInt();
        entry.description = description.GetString();
    }
    return entry;
}

int32_t truncateAmount(double amount)
{
    // Converting a double outside the 32-bit range is undefined in C++, so the limits are tested
    // before the cast: -2.9 gives -2 and 3000000000 gives 2147483647.
    const double truncated = std::trunc(amount);
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(truncated);
}

} // namespace gamerules
