// The plain-text analysis of a space-era shot: who fires which weapons of a group at
// whom, from which side and whether the target is in cover, and the likely outcome.
// The event log and the text analysis panel share it; nothing is translated.
#pragma once

#include <string>

namespace gamerules
{
class SpaceCombat;
}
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
class World;
} // namespace staticmodel

namespace gameui
{

class SpaceRangedAnalysis
{
public:
    SpaceRangedAnalysis(state::EntityManager& entityManager, logic::EntityInfo& entityInfo,
        logic::CombatInfo& combatInfo, logic::PositionInfo& positionInfo, const staticmodel::Mod& mod);
    SpaceRangedAnalysis(const SpaceRangedAnalysis&) = delete;
    SpaceRangedAnalysis& operator=(const SpaceRangedAnalysis&) = delete;

    // Lines joined by "\n"; empty when the attacker or the target is not selectable.
    std::string describe(const gamerules::SpaceCombat& combat, const staticmodel::World& world) const;

private:
    const staticmodel::Mod& mod_;
    logic::EntityInfo& entityInfo_;
    logic::CombatInfo& combatInfo_;
    logic::PositionInfo& positionInfo_;
    state::EntityManager& entityManager_;
};

} // namespace gameui
