// One member of a combat modifier table of "data/mod.json" as the tables'
// readers see it: absent, not an object, with values of the wrong types, or valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>

namespace gamerules
{

struct ModifierEntry {
    enum class Kind { Absent, NotObject, Invalid, Valid };
    Kind kind = Kind::Absent;
    double amount = 0;
    // Only for a valid entry: "amount" is a 32-bit integer.
    bool amountIsInteger = false;
    std::string description;
    // "icon" when the member is an object that holds it as a string.
    bool hasIcon = false;
    std::string icon;
};

// Reads member name of table (an object). A member that is an object must hold
// "amount" and "description" (and "icon" when iconRequired), else ModDataError
// naming table key and member; it is valid when "amount" is a number and the
// texts are strings.
ModifierEntry readModifierEntry(
    const rapidjson::Value& table, const char* name, const char* tableKey, bool iconRequired);

// The record of a type, or the first record for a type outside the table:
// the tables' lookups never fail.
template <typename Records>
const typename Records::value_type& recordOrFirst(const Records& records, int32_t type)
{
    if (type < 0 || static_cast<size_t>(type) >= records.size())
        return records[0];
    return records[static_cast<size_t>(type)];
}

// The amount truncated toward zero, kept within the 32-bit range.
int32_t truncateAmount(double amount);

} // namespace gamerules
