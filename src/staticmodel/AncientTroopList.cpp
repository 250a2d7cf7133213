/*
 * Fills one slot per ancient type, so that once construction succeeds getTroop has a troop for
 * each index in range. A slot gets either the troop read from the table or a default one with zero
 * numbers. Defaults stand in for a table, entry or field of the wrong kind, while a missing member
 * or a bad retreats list is refused as a mod data error.
 */
#include "staticmodel/AncientTroopList.h"

#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const ANCIENT_TROOPS_KEY = "ancienttroops";

std::unique_ptr<AncientTroop> defaultTroop(size_t type, bool foot, bool terrainCapable)
{
    // The empty vectors leave all modifiers and retreats at 0, and the type's name serves as both
    // description and abbreviation.
    return std::make_unique<AncientTroop>(static_cast<int32_t>(type), kAncientTroopTypeNames[type],
        kAncientTroopTypeNames[type], std::vector<float>(), std::vector<int32_t>(), foot, terrainCapable);
}

} // namespace

AncientTroopList::AncientTroopList(const rapidjson::Value* value)
{
    for (size_t type = 0; type < AncientTroop::COUNT; ++type) {
        if (!value || !value->IsObject()) {
            troops_[type] = defaultTroop(type, false, false);
            continue;
        }
        const char* name = kAncientTroopTypeNames[type];
        // Types are found by name, so the table's own order does not matter: "Artillery" goes to
        // slot 9 wherever it stands. A table that is present must list every name, "None"
        // included.
        const rapidjson::Value& member = requireMember(*value, name, ANCIENT_TROOPS_KEY);
        if (!member.IsObject()) {
            troops_[type] = defaultTroop(type, false, false);
            continue;
        }
        const std::string where = memberPath(ANCIENT_TROOPS_KEY, name);
        const rapidjson::Value& description = requireMember(member, "description", where);
        const rapidjson::Value& abbr = requireMember(member, "abbr", where);
        const rapidjson::Value& modifiers = requireMember(member, "modifiers", where);
        const rapidjson::Value& retreats = requireMember(member, "retreats", where);
        // Both flags are read before the kinds are checked, because the default troop below keeps
        // them.
        const bool foot = t2d::utils::getJsonTrue(member, "foot");
        const bool terrainCapable = t2d::utils::getJsonTrue(member, "terraincapable");
        if (!modifiers.IsArray() || !retreats.IsArray() || !description.IsString() || !abbr.IsString()) {
            troops_[type] = defaultTroop(type, foot, terrainCapable);
            continue;
        }
        std::vector<float> modifierValues = readModifiers(modifiers, AncientTroop::COUNT, "Ancient", where);
        // Checked before the loop, which indexes the array without a bounds test of its own. A
        // longer list is accepted and its surplus ignored.
        if (retreats.Size() < AncientTroop::COUNT)
            failModData(where, "'retreats' needs " + std::to_string(AncientTroop::COUNT) + " elements");
        std::vector<int32_t> retreatValues;
        for (rapidjson::SizeType j = 0; j < AncientTroop::COUNT; ++j) {
            if (!retreats[j].IsInt())
                failModData(where, "'retreats' elements must be integers");
            retreatValues.push_back(retreats[j].GetInt());
        }
        troops_[type] = std::make_unique<AncientTroop>(static_cast<int32_t>(type), description.GetString(),
            abbr.GetString(), std::move(modifierValues), std::move(retreatValues), foot, terrainCapable);
    }
}

const AncientTroop* AncientTroopList::getTroop(int32_t index) const
{
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= AncientTroop::COUNT)
        return nullptr;
    return troops_[static_cast<size_t>(index)].get();
}

std::pair<int, int> AncientTroopList::getCombatResult(int d, bool& valid) const
{
    return lookUpCombatResult(d, "Invalid Ancient combat.", &valid);
}

} // namespace staticmodel
