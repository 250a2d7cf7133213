// The enumerations of the defence components, exchanged in JSON by name:
// which flank attacks count, Napoleonic formations, protection against HEAT
// weapons, ancient armour, phalanx and fragility, and air-support availability.
#pragma once

#include <array>
#include <cstdint>

namespace components
{

// The enumerators count up from 0 and match the name table below by position, so a new value needs
// its name at the same place.
enum class AffectedByFlankAttacks : uint32_t { None, Ranged, Close, All };
inline constexpr std::array<const char*, 4> kAffectedByFlankAttacksNames
    = { "None", "Ranged", "Close", "All" };

// There is no None here: the zero value is Line.
enum class NapoleonicFormation : uint32_t {
    Line,
    Column,
    Square,
    OpenOrder,
    Unformed,
    Cavalry,
    Deployed,
    Limbered,
    Artillery,
    Ship,
    Vehicle
};
// The stated size of 11 rejects surplus names at compile time, but a missing one would leave a
// null pointer at the end.
inline constexpr std::array<const char*, 11> kNapoleonicFormationNames = { "Line", "Column", "Square",
    "OpenOrder", "Unformed", "Cavalry", "Deployed", "Limbered", "Artillery", "Ship", "Vehicle" };

// Values follow the list order, so Skirts is 3 and kArmourHeatNames[3] is "Skirts".
enum class ArmourHeat : uint32_t { None, BDD, ERA, Skirts, Applique, Chobham, APS };
inline constexpr std::array<const char*, 7> kArmourHeatNames
    = { "None", "BDD", "ERA", "Skirts", "Applique", "Chobham", "APS" };

enum class ArmourType : uint32_t { None, Normal, Heavy, Leather };
inline constexpr std::array<const char*, 4> kArmourTypeNames = { "None", "Normal", "Heavy", "Leather" };

// Reordering these without the names would make Spear, value 1, read and write as another type.
enum class PhalanxType : uint32_t { None, Spear, Pike };
inline constexpr std::array<const char*, 3> kPhalanxTypeNames = { "None", "Spear", "Pike" };

enum class FragileType : uint32_t { None, Normal, Very };
inline constexpr std::array<const char*, 3> kFragileTypeNames = { "None", "Normal", "Very" };

// Zero means Dedicated, so a zero-initialised value is not an absence of support.
enum class AirSupportAvailability : uint32_t { Dedicated, Normal, Sporadic };
inline constexpr std::array<const char*, 3> kAirSupportAvailabilityNames
    = { "Dedicated", "Normal", "Sporadic" };

} // namespace components
