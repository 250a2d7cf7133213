// The colours of the hex highlights (selectable, move, attack, arcs ...), from
// "colours" of "data/mod.json" over built-in defaults.
#pragma once

#include "engine/Types.h"

#include <array>
#include <rapidjson/fwd.h>

namespace staticmodel
{

enum class HexHighlightColour : int32_t {
    HexHighlightSelectable,
    HexHighlightSectorFront,
    HexHighlightSectorFlank,
    HexHighlightSectorRear,
    HexHighlightMove,
    HexHighlightMoveStrategic,
    HexHighlightAttack,
    HexHighlightAttackHex,
    HexHighlightAttackWarnOutOfArc
};
inline constexpr std::array<const char*, 9> kHexHighlightColourNames
    = { "HexHighlightSelectable", "HexHighlightSectorFront", "HexHighlightSectorFlank",
          "HexHighlightSectorRear", "HexHighlightMove", "HexHighlightMoveStrategic", "HexHighlightAttack",
          "HexHighlightAttackHex", "HexHighlightAttackWarnOutOfArc" };

class HexHighlightColours
{
public:
    // document: the whole of "data/mod.json". A present "colours" must be an
    // object, else ModDataError.
    explicit HexHighlightColours(const rapidjson::Value& document);

    // An index outside the colours gives the first colour.
    engine::Color3B getColour(int32_t index) const;

private:
    std::array<engine::Color3B, kHexHighlightColourNames.size()> colours_;
};

} // namespace staticmodel
