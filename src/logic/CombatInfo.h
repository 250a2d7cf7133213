// The combat queries of the rules (weapon groups, odds, air-bomb weapons) over
// the entity store, the blueprints and the mod. Built once by the composition
// root; the replay system asks it for the weapon group of a ranged attack.
#pragma once

#include <cstdint>

namespace components
{
class BlueprintManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace logic
{

class PositionInfo;

class CombatInfo
{
public:
    CombatInfo(state::EntityManager& entities, components::BlueprintManager& blueprints,
        const staticmodel::Mod& mod, PositionInfo& positions);
    CombatInfo(const CombatInfo&) = delete;
    CombatInfo& operator=(const CombatInfo&) = delete;

    // The first weapon of one of the entity's ranged-weapon links drops bombs from the air.
    bool hasAirBombWeapon(uint32_t entity) const;

private:
    // What the combat queries will read.
    state::EntityManager& entities_;
    [[maybe_unused]] components::BlueprintManager& blueprints_;
    [[maybe_unused]] const staticmodel::Mod& mod_;
    [[maybe_unused]] PositionInfo& positions_;
};

} // namespace logic
