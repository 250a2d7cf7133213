/*
 * Holds the ranged-combat modifiers and the list of attacks by strength, both read in the
 * constructor. Each modifier starts with its name as text and icon and an amount of 0, and valid
 * entries replace these. The attack list shares the JSON object with the modifiers but is read
 * separately.
 */
#include "gamerules/tables/NapoleonicRangedModifiers.h"

#include "gamerules/tables/ModifierEntry.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace gamerules
{

namespace
{
const char* const kNapoleonicRangedKey = "napoleonicrangedmodifiers";
}

NapoleonicRangedModifiers::NapoleonicRangedModifiers(const rapidjson::Value* value)
{
    for (size_t i = 0; i < modifiers_.size(); ++i) {
        const char* name = kNapoleonicRangedModifierTypeNames[i];
        RangedModifierInfo& info = modifiers_[i];
        info.type = static_cast<int32_t>(i);
        info.description = name;
        info.icon = name;
        if (!value)
            continue;
        ModifierEntry entry = readModifierEntry(*value, name, kNapoleonicRangedKey, false);
        // Taken before the kind is checked, so an entry with a faulty amount still shows its own
        // icon.
        if (entry.hasIcon)
            info.icon = entry.icon;
        if (entry.kind == ModifierEntry::Kind::Valid) {
            info.amount = static_cast<float>(entry.amount);
            info.description = entry.description;
        }
    }

    const rapidjson::Value* attacks = value ? staticmodel::findMember(*value, "attacksbyhp") : nullptr;
    // Anything but an array leaves the list empty, and attacksForStrength then answers the
    // strength itself.
    if (attacks && attacks->IsArray()) {
        for (const rapidjson::Value& element : attacks->GetArray()) {
            if (!element.IsNumber())
                staticmodel::failModData(
                    staticmodel::memberPath(kNapoleonicRangedKey, "attacksbyhp"), "elements must be numbers");
            attacksByHp_.push_back(static_cast<float>(element.GetDouble()));
        }
    }
}

const RangedModifierInfo& NapoleonicRangedModifiers::get(int32_t type) const
{
    return recordOrFirst(modifiers_, type);
}

float NapoleonicRangedModifiers::attacksForStrength(int strength) const
{
    if (attacksByHp_.empty())
        return static_cast<float>(strength);
    if (strength < 1)
        return 0.0f;
    if (static_cast<size_t>(strength) > attacksByHp_.size())
        return attacksByHp_.back();
    // Entry 0 belongs to strength 1. With the list 1, 1.5, 2 a strength of 2 gives 1.5, and a
    // strength of 5 has already returned the last entry, 2.
    return attacksByHp_[static_cast<size_t>(strength) - 1];
}

} // namespace gamerules
