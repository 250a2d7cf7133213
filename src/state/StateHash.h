// The 64-bit digest of the state that matters for play, which the peers of a
// network game compare after every replayed step: the turn counter, every
// unit's side, strength, place, points, buffs and inventory, every objective's
// state and the die, every lasting remnant's timer, side and position (smoke,
// wrecks that block sight), then every facing, every weapon's state, the sides'
// state and action points, the script's variables and the id counters, written
// as one compact JSON text in a fixed order. Left out: what only draws (the
// drawing components, the fading marks destroyed units leave, the script's
// control texts) or is each device's own (the cameras), and the spawnable
// templates, which come with the loaded state and which play never changes.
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
