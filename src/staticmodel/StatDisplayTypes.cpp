/*
 * Turns the two JSON lists that say which weapon and unit stats are shown, and how, into lists of
 * StatDisplayEntry. Both loops skip elements without "type" and insist on "displayType" for the
 * rest, but they treat values of the wrong type differently. Names go through parseStatType and
 * parseDisplayType, which replace an unknown name with a default, so a misspelt name costs a log
 * line and not the entry.
 */
#include "staticmodel/StatDisplayTypes.h"

#include "t2d/utils/EnumNames.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

StatDisplayTypes::StatDisplayTypes(
    const rapidjson::Value* weaponStatTypes, const rapidjson::Value* unitStatTypes)
{
    // A null pointer and a value that is no array both leave the list empty, without a message.
    if (weaponStatTypes && weaponStatTypes->IsArray()) {
        for (rapidjson::SizeType i = 0; i < weaponStatTypes->Size(); ++i) {
            const rapidjson::Value& element = (*weaponStatTypes)[i];
            const rapidjson::Value* type = findMember(element, "type");
            // Tested before "displayType" is required: an element with neither key is skipped,
            // while one with only "type" is an error.
            if (!type)
                continue;
            const rapidjson::Value& display
                = requireMember(element, "displayType", elementPath("weaponStatTypes", i));
            const rapidjson::Value* close = findMember(element, "close");
            // A weapon entry of other types is left out, unlike a unit entry.
            if (!type->IsString() || !display.IsString())
                continue;
            StatDisplayEntry entry;
            entry.statType = parseStatType(type->GetString());
            entry.displayType = parseDisplayType(display.GetString());
            // Only a JSON true sets this; an absent key, 1 or "true" gives false.
            entry.close = close && close->IsBool() && close->GetBool();
            weaponStatTypes_.push_back(entry);
        }
    }
    if (unitStatTypes && unitStatTypes->IsArray()) {
        for (rapidjson::SizeType i = 0; i < unitStatTypes->Size(); ++i) {
            const rapidjson::Value& element = (*unitStatTypes)[i];
            if (!findMember(element, "type"))
                continue;
            const std::string where = elementPath("unitStatTypes", i);
            StatDisplayEntry entry;
            // Checked here for presence only, so that a missing "displayType" is reported before
            // the names below are parsed and logged; its value is read further down.
            requireMember(element, "displayType", where);
            const rapidjson::Value* second = findMember(element, "secondPosition");
            // The inner keys are looked up only when "secondPosition" exists, as findMember takes
            // a reference and second may be null.
            const rapidjson::Value* hidden = second ? findMember(*second, "statHidden") : nullptr;
            const rapidjson::Value* position = second ? findMember(*second, "statPosition") : nullptr;
            // The two stats are taken as a pair: if one is absent or no string, both keep their
            // defaults and the entry is still added.
            if (hidden && position && hidden->IsString() && position->IsString()) {
                entry.hiddenStat = parseStatType(hidden->GetString());
                entry.positionStat = parseStatType(position->GetString());
            }
            // Here a value that is no string throws, where the weapon loop would pass over the
            // element.
            entry.statType = parseStatType(requireString(element, "type", where));
            entry.displayType = parseDisplayType(requireString(element, "displayType", where));
            unitStatTypes_.push_back(entry);
        }
    }
}

StatType StatDisplayTypes::parseStatType(const std::string& text)
{
    // The index found is cast straight to the enum, so kStatTypeNames must follow the order of
    // StatType.
    int index = t2d::utils::findEnumName(kStatTypeNames, text);
    if (index < 0) {
        logger_log(3, "Unrecognised stat type: %s", text.c_str());
        return StatType::None;
    }
    return static_cast<StatType>(index);
}

DisplayType StatDisplayTypes::parseDisplayType(const std::string& text)
{
    int index = t2d::utils::findEnumName(kDisplayTypeNames, text);
    // The fallback is Text, so an entry with an unknown display type is still listed;
    // kDisplayTypeNames has to match the order of DisplayType as well.
    if (index < 0) {
        logger_log(3, "Unrecognised display type: %s", text.c_str());
        return DisplayType::Text;
    }
    return static_cast<DisplayType>(index);
}

} // namespace staticmodel
