// Which statistics the weapon and unit information panels show and in what
// form, from "weaponStatTypes" and "unitStatTypes" of "data/mod.json".
#pragma once

#include <array>
#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace staticmodel
{

// "COUNT" is a name the file may give as well.
enum class StatType : int32_t {
    None,
    Allegiance,
    Ammo,
    AntiAircraftEffectiveness,
    APFirepower,
    ArmourFront,
    ArmourRear,
    ArmourSide,
    DirectIndirect,
    Faction,
    Nightvision,
    Quality,
    Range,
    RateOfFire,
    Special,
    Speed,
    StrengthArmoured,
    StrengthSoft,
    StrengthArmouredAndSoft,
    Transport,
    UnitStrength,
    UnitToughness,
    UnitType,
    VictoryPoints,
    COUNT
};
inline constexpr std::array<const char*, 25> kStatTypeNames
    = { "None", "Allegiance", "Ammo", "AntiAircraftEffectiveness", "APFirepower", "ArmourFront", "ArmourRear",
          "ArmourSide", "DirectIndirect", "Faction", "Nightvision", "Quality", "Range", "RateOfFire",
          "Special", "Speed", "StrengthArmoured", "StrengthSoft", "StrengthArmouredAndSoft", "Transport",
          "UnitStrength", "UnitToughness", "UnitType", "VictoryPoints", "COUNT" };

enum class DisplayType : int32_t { Bar, Icon, Text };
inline constexpr std::array<const char*, 3> kDisplayTypeNames = { "Bar", "Icon", "Text" };

struct StatDisplayEntry {
    StatType statType = StatType::None;
    DisplayType displayType = DisplayType::Text;
    bool close = false;
    // The second position of a unit stat; None without one.
    StatType hiddenStat = StatType::None;
    StatType positionStat = StatType::None;
};

class StatDisplayTypes
{
public:
    // Each value may be null when the mod lacks the key. An entry without
    // "displayType", or a unit entry whose names are not strings, throws ModDataError.
    StatDisplayTypes(const rapidjson::Value* weaponStatTypes, const rapidjson::Value* unitStatTypes);

    std::vector<StatDisplayEntry> getWeaponStatTypes() const { return weaponStatTypes_; }
    std::vector<StatDisplayEntry> getUnitStatTypes() const { return unitStatTypes_; }

    // An unknown name logs a warning and gives None (Text for a display type).
    static StatType parseStatType(const std::string& text);
    static DisplayType parseDisplayType(const std::string& text);

private:
    std::vector<StatDisplayEntry> weaponStatTypes_;
    std::vector<StatDisplayEntry> unitStatTypes_;
};

} // namespace staticmodel
