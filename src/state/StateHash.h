// The 64-bit digest of the state that matters for play, which the peers of a
// network game compare after every replayed step: the turn counter, every
// unit's side, strength, place, points, buffs and inventory, every objective's
// state and the die, then every lasting remnant's timer, side and position
// (smoke, wrecks that block sight), written as one compact JSON text in a fixed
// order.
#pragma once

#include <cstdint>
#include <string>

namespace gamerules
{
class Die;
}
namespace staticmodel
{
class HexGrid;
}

namespace state
{

class EntityManager;

// The text the digest is taken of; both peers must write the same bytes.
std::string writeStateHashText(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die);
// XXH64 with seed 0 of that text.
uint64_t computeStateHash(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die);

} // namespace state
