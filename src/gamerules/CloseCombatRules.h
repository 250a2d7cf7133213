// The pieces of the close-combat rules that roll on twelve (the Ancient and the
// Napoleonic eras) that read alike in both: the ground a fight is judged on, the
// quality modifiers, the dice of a resolution and the events it raises.
#pragma once

#include "components/QualityComponent.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class CloseWeaponSpec;
class Hex;
class Mod;
} // namespace staticmodel

namespace gamerules
{

class Die;

namespace closecombat
{

// How the defender meets a close attack by the attacker (logic::kReaction...):
// the Napoleonic and Ancient rules say; in the other eras every defender stands.
// attackerHex: where the attacker strikes from; null for its current hex.
int32_t reactionTo(uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackerHex,
    const staticmodel::Mod& mod, const state::EntityManager& entities, logic::PositionInfo& positions,
    const logic::CombatInfo& combat);

// A ditch or a stream runs along some side of the hex.
bool hasDitch(const staticmodel::Hex& hex);

// Something in the hex gives cover.
bool hasCover(
    const state::EntityManager& entities, logic::PositionInfo& positions, const staticmodel::Hex& hex);

// The era's modifier for a levy, raw, veteran or elite troop, added to out;
// nothing for an average troop or one without a Quality component.
// Type: the era's modifier enumeration; Table: its modifier table.
template <class Type, class Table, class Modifier>
void addQualityModifier(
    const components::QualityComponent* quality, const Table& table, std::vector<const Modifier*>& out)
{
    if (!quality)
        return;
    switch (quality->quality) {
    case components::TroopQuality::Levy:
        out.push_back(&table.get(static_cast<int32_t>(Type::Levy)));
        break;
    case components::TroopQuality::Raw:
        out.push_back(&table.get(static_cast<int32_t>(Type::Raw)));
        break;
    case components::TroopQuality::Veteran:
        out.push_back(&table.get(static_cast<int32_t>(Type::Veteran)));
        break;
    case components::TroopQuality::Elite:
        out.push_back(&table.get(static_cast<int32_t>(Type::Elite)));
        break;
    default:
        break;
    }
}

// One side's blows: a roll on twelve per attack, each at least minimumRoll a
// hit, then the hits smoothed towards the expected losses. Draws from the die.
int32_t rollLosses(int attacks, int minimumRoll, float expectedLosses, bool smoothingDisabled, Die& die);

// The two Hit events (the defender's losses first) and the CloseCombat event
// of a resolved fight. defenderHex may be null (reported as -1).
void raiseCloseCombatEvents(scripting::EventManager& events, uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, bool flank, const t2d::utils::Vec3& attackerAt,
    const t2d::utils::Vec3& defenderAt, const staticmodel::Hex* defenderHex, int32_t attackerLosses,
    int32_t defenderLosses);

} // namespace closecombat

} // namespace gamerules
