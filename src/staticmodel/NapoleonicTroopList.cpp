/*
 * Builds a fixed table with one troop per type, from the mod's JSON or from defaults, and answers
 * lookups in it. The constructor puts an object in each slot, whichever branch it takes, so a
 * lookup with a valid index does not give null. The list owns the troops, and the pointers it
 * hands out last no longer than it does.
 */
#include "staticmodel/NapoleonicTroopList.h"

#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const NAPOLEONIC_TROOPS_KEY = "napoleonictroops";

// The type's name serves as both description and abbreviation, and the modifier list stays empty.
// The type indexes the name table, so it must be below COUNT.
std::unique_ptr<NapoleonicTroop> defaultTroop(size_t type)
{
    return std::make_unique<NapoleonicTroop>(static_cast<int32_t>(type), kNapoleonicTroopTypeNames[type],
        kNapoleonicTroopTypeNames[type], std::vector<float>());
}

} // namespace

NapoleonicTroopList::NapoleonicTroopList(const rapidjson::Value* value)
{
    for (size_t type = 0; type < NapoleonicTroop::COUNT; ++type) {
        if (!value || !value->IsObject()) {
            troops_[type] = defaultTroop(type);
            continue;
        }
        const char* name = kNapoleonicTroopTypeNames[type];
        const rapidjson::Value& member = requireMember(*value, name, NAPOLEONIC_TROOPS_KEY);
        if (!member.IsObject()) {
            troops_[type] = defaultTroop(type);
            continue;
        }
        const std::string where = memberPath(NAPOLEONIC_TROOPS_KEY, name);
        const rapidjson::Value& description = requireMember(member, "description", where);
        const rapidjson::Value& abbr = requireMember(member, "abbr", where);
        const rapidjson::Value& modifiers = requireMember(member, "modifiers", where);
        // Reached only once all three keys are known to exist. A value of the wrong type costs
        // just this troop its data, while a missing key ends the whole construction.
        if (!modifiers.IsArray() || !description.IsString() || !abbr.IsString()) {
            troops_[type] = defaultTroop(type);
            continue;
        }
        troops_[type] = std::make_unique<NapoleonicTroop>(static_cast<int32_t>(type), description.GetString(),
            abbr.GetString(), readModifiers(modifiers, NapoleonicTroop::COUNT, "Napoleonic", where));
    }
}

const NapoleonicTroop* NapoleonicTroopList::getTroop(int32_t index) const
{
    // Both ends are checked, so -1 and COUNT give null.
    if (index < 0 || static_cast<size_t>(index) >= NapoleonicTroop::COUNT)
        return nullptr;
    return troops_[static_cast<size_t>(index)].get();
}

std::pair<int, int> NapoleonicTroopList::getCombatResult(int d) const
{
    return lookUpCombatResult(d, "Invalid Napoleonic combat.", nullptr);
}

} // namespace staticmodel
