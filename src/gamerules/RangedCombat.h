// The shared face of the ranged-fire rules: one object per attacker, weapon and
// defender, whose constructor works out the modifiers, the chance per attack and
// the expected losses without drawing from the die. Which rules judge a shot
// depends on the defender's defence component; the loss-smoothing rule is shared
// by every dice resolution.
#pragma once

#include <cstdint>

namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class RangedWeaponSpec;
class World;
} // namespace staticmodel

namespace gamerules
{

class Die;

class RangedCombat
{
public:
    virtual ~RangedCombat() = default;

    // The defender's expected losses in strength points.
    virtual float getResult() const = 0;
    // How much of a follow-up the attack earns; 1 unless a rule says otherwise.
    virtual float getFollowUpFactor(state::EntityManager& entities, const staticmodel::Mod& mod,
        logic::CombatInfo& combat, logic::PositionInfo& positions, const staticmodel::World& world,
        const staticmodel::RangedWeaponSpec& weapon, logic::EntityInfo& entityInfo) const;
};

// The rules that judge ranged fire at a defender.
// The side of the target an attack comes from, for the rules that judge it.
enum class AttackSector : int32_t { Front, Flank, Rear };

enum class RangedRules { None, Tank, Napoleonic, Space, FireTeam };

// By the defender's components: TankDefence, then NapoleonicDefence or
// AncientDefence, then SpaceDefence (the fire-team rules when the mod's
// "fireTeamCombat" is on); None without any of them.
RangedRules chooseRangedRules(
    const state::EntityManager& entities, const staticmodel::Mod& mod, uint32_t defender);

// Whether the scenario's turn counter has loss smoothing switched off ("dls").
bool isLossSmoothingDisabled(const state::EntityManager& entities);

// The final losses of a dice resolution: rolled when smoothing is off;
// otherwise one uniform draw U and m = (expected + rolled) / 2 in single
// precision, giving floor(m), plus 1 when the fraction of m exceeds U.
int32_t smoothLosses(int32_t rolled, float expected, bool smoothingDisabled, Die& die);

} // namespace gamerules
