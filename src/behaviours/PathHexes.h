// The hexes the path-following actions (moving and flying) keep and report: a
// record keeps the last hex a mover stood in as an unsigned index with an
// all-ones "none", while the ChangeHexes event reports -1 for none.
#pragma once

#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <cstdint>

namespace behaviours::pathhexes
{

// What a record keeps when its mover stands in no hex.
constexpr uint32_t kNoHex = 0xFFFFFFFFu;

// The kept hex; null for none or without a world.
inline const staticmodel::Hex* hexOf(const staticmodel::World* world, uint32_t index)
{
    return world && index != kNoHex ? world->getHex(static_cast<int32_t>(index)) : nullptr;
}

// The hex as a record keeps it.
inline uint32_t keptIndexOf(const staticmodel::Hex* hex)
{
    return hex ? static_cast<uint32_t>(hex->getIndex()) : kNoHex;
}

// The hex as the ChangeHexes event reports it.
inline int32_t indexOf(const staticmodel::Hex* hex)
{
    return hex ? hex->getIndex() : -1;
}

} // namespace behaviours::pathhexes
