// The leadership tests of the Napoleonic rules: after a unit has lost strength
// to fire, and when it is charged or ordered to fire on a charging enemy. Two
// six-sided dice against the unit's quality and the mod's "leadershipmodifiers";
// the pass-chance estimates serve the close-combat evaluation and the interface.
#pragma once

#include "gamerules/tables/ModifierInfo.h"

#include <cstdint>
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
class World;
}

namespace gamerules
{

class Die;
class LeadershipModifiers;

// What a test after fire is about: who fired, who is tested, the hits and the
// strength points lost, and whether the tested unit was charging (the cause).
struct LeadershipTestRecord {
    uint32_t attacker = 0;
    uint32_t tested = 0;
    int32_t hits = 0;
    int32_t lost = 0;
    bool targetWasCharging = false;
};

// The charge distances that change a test: 2, 4 or 5 hexes; anything else adds nothing.
inline constexpr int32_t kChargeFrom2Hexes = 2;
inline constexpr int32_t kChargeFrom4Hexes = 4;
inline constexpr int32_t kChargeFrom5Hexes = 5;

// The LeadershipModifierType of the best leader near the tested unit, or -1 when
// no leader of its side commands it.
int32_t leaderModifierIndex(logic::CombatInfo& combat, uint32_t tested);

void collectLeadershipModifiersAfterFire(const LeadershipModifiers& modifiers,
    const LeadershipTestRecord& record, logic::CombatInfo& combat,
    std::vector<const LeadershipModifierInfo*>& out);
void collectLeadershipModifiers(const LeadershipModifiers& modifiers, uint32_t tested, uint32_t other,
    int32_t chargeDistance, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions, bool attackedByMounted, std::vector<const LeadershipModifierInfo*>& out);

// Rolls the test after fire and raises LeadershipTest with the charging flag as cause.
void leadershipTestAfterFire(const LeadershipModifiers& modifiers, const LeadershipTestRecord& record,
    const staticmodel::World& world, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions, scripting::EventManager& events, Die& die);
// Rolls the test of a charged unit and raises LeadershipTest with cause 2; true when passed.
bool leadershipTest(const LeadershipModifiers& modifiers, uint32_t tested, uint32_t other,
    int32_t chargeDistance, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions, scripting::EventManager& events, bool attackedByMounted, Die& die);

// The chance of passing, within 0.028 .. 0.972; nothing is drawn.
float leadershipPassChance(const LeadershipModifiers& modifiers, uint32_t tested, uint32_t other,
    int32_t chargeDistance, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions, bool attackedByMounted);
float leadershipPassChanceAfterFire(const LeadershipModifiers& modifiers, const LeadershipTestRecord& record,
    const staticmodel::World& world, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions);

// Whether two dice a and b with modifier sum s fail a test of a unit whose
// threshold is t (5 - quality): a double 1 always fails, a double 6 always passes.
bool leadershipRollFails(int32_t a, int32_t b, int32_t sum, int32_t threshold);

} // namespace gamerules
