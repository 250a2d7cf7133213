// One member of a combat modifier table of "data/mod.json" as the tables'
// readers see it: absent, not an object, with values of the wrong types, or valid.
#pragma once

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

// The amount truncated toward zero, kept within the 32-bit range.
int32_t truncateAmount(double amount);

} // namespace gamerules
