// The enumerations of the Mobility component, exchanged in JSON by name: how an
// entity has moved this turn, the progress of a rout or evasion, and the kind
// of movement rules it follows.
#pragma once

#include <array>
#include <cstdint>

namespace components
{

enum class MovedThisTurn : uint32_t { No, Normal, Strategic, Leader, Force, Charge };
inline constexpr std::array<const char*, 6> kMovedThisTurnNames
    = { "No", "Normal", "Strategic", "Leader", "Force", "Charge" };

enum class RoutedOrEvaded : uint32_t { No, InProgress, Completed };
inline constexpr std::array<const char*, 3> kRoutedOrEvadedNames = { "No", "InProgress", "Completed" };

// Also the index of each kind's ability in gamerules::MovementAbilities.
enum class MovementAbilityType : uint32_t { Land, Air, Sea };
inline constexpr std::array<const char*, 3> kMovementAbilityTypeNames = { "Land", "Air", "Sea" };

} // namespace components
