// The combat queries of the rules (weapon groups, odds, air-bomb weapons) over
// the entity store, the blueprints and the mod. Built once by the composition
// root; the replay system asks it for the weapon group of a ranged attack.
#pragma once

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

private:
    // What the combat queries will read.
    [[maybe_unused]] state::EntityManager& entities_;
    [[maybe_unused]] components::BlueprintManager& blueprints_;
    [[maybe_unused]] const staticmodel::Mod& mod_;
    [[maybe_unused]] PositionInfo& positions_;
};

} // namespace logic
