/*
 * Builds one close-combat modifier per type in enumeration order, then finds them by number or by
 * a general's leadership and distance. The constructor falls back to amount 0 and the bare name
 * wherever the mod has no valid entry. Callers receive references and pointers into the vector,
 * which is not changed after construction.
 */
#include "gamerules/tables/NapoleonicCloseModifiers.h"

#include "gamerules/tables/ModifierEntry.h"

#include <rapidjson/document.h>

namespace gamerules
{

NapoleonicCloseModifiers::NapoleonicCloseModifiers(const rapidjson::Value* value)
{
    modifiers_.reserve(kNapoleonicCloseModifierTypeNames.size());
    for (size_t i = 0; i < kNapoleonicCloseModifierTypeNames.size(); ++i) {
        const char* name = kNapoleonicCloseModifierTypeNames[i];
        const auto type = static_cast<NapoleonicCloseModifierType>(i);
        // Starts as Absent, so a mod without the table takes the fallback branch below.
        ModifierEntry entry;
        if (value)
            entry = readModifierEntry(*value, name, "napoleonicclosemodifiers", false);
        if (entry.kind == ModifierEntry::Kind::Valid)
            modifiers_.emplace_back(type, truncateAmount(entry.amount), entry.description,
                entry.hasIcon ? entry.icon : std::string(name));
        else
            modifiers_.emplace_back(type, 0, name, name);
    }
}

const NapoleonicCloseModifier& NapoleonicCloseModifiers::get(int32_t type) const
{
    return recordOrFirst(modifiers_, type);
}

const NapoleonicCloseModifier* NapoleonicCloseModifiers::getLeadershipModifier(
    uint32_t leadership, uint32_t distance) const
{
    using Type = NapoleonicCloseModifierType;
    // Rows by leadership 1 to 4, columns by distance 0 to 3.
    static constexpr Type NONE = static_cast<Type>(-1);
    // NONE is -1 because 0 is a real type, Uphill, and could not mark an empty cell.
    static constexpr Type TABLE[4][4] = {
        { Type::WithGeneralPoor, NONE, NONE, NONE },
        { Type::WithGeneral, Type::AdjacentGeneral, NONE, NONE },
        { Type::WithGeneralVeteran, Type::AdjacentGeneralVeteran, Type::General2AwayVeteran, NONE },
        { Type::WithGeneralElite, Type::AdjacentGeneralElite, Type::General2AwayElite,
            Type::General3AwayElite },
    };
    if (leadership == 0)
        return nullptr;
    if (leadership >= 5)
        return &get(static_cast<int32_t>(Type::WithGeneral));
    if (distance > 3)
        return nullptr;
    // Leadership is now 1 to 4 and distance 0 to 3, so both indexes fit. Leadership 3 at distance
    // 2 reads TABLE[2][2], General2AwayVeteran; leadership 1 at distance 1 reads NONE and gives
    // null.
    Type type = TABLE[leadership - 1][distance];
    return type == NONE ? nullptr : &get(static_cast<int32_t>(type));
}

} // namespace gamerules
