// The kinds of order, one per order class, named in tree files and logs by
// their exact names; an order message carries the value plus one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orders
{

enum class OrderType : int32_t {
    Move,
    RangedAttack,
    EndTurn,
    Morph,
    Charge,
    Unload,
    Load,
    Face,
    Melee,
    AttackHex,
    Join,
    Unjoin,
    Rally,
    ForceMarchRoll,
    Deployment,
    Resign,
    EndPhase,
    Plan,
    PathMove,
    COUNT
};

inline constexpr std::array<const char*, 19> kOrderTypeNames = { "Move", "RangedAttack", "EndTurn", "Morph",
    "Charge", "Unload", "Load", "Face", "Melee", "AttackHex", "Join", "Unjoin", "Rally", "ForceMarchRoll",
    "Deployment", "Resign", "EndPhase", "Plan", "PathMove" };

// "COUNT" for 19, "[Unknown OrderType]" above it.
std::string orderTypeName(OrderType type);

// The type of that exact name ("COUNT" is none); false, with out untouched, when none matches.
bool findOrderType(std::string_view name, OrderType& out);

} // namespace orders
