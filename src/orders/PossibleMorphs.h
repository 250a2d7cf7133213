// The morph orders on offer: a morph for the selected unit when its chain
// has a next form its hex allows, and the phasing side's units that can still
// morph. The possible-order list calls both through its hooks.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "components/MorphableComponent.h"

namespace components
{
class Blueprint;
class BlueprintManager;
} // namespace components
namespace logic
{
class CombatInfo;
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
class ReplayRecords;
} // namespace state
namespace staticmodel
{
class Mod;
}

namespace orders
{

// Appends at most one morph order for the entity.
void addPossibleMorphs(uint32_t entity, state::EntityManager& entities,
    std::vector<std::shared_ptr<PossibleOrder>>& out, logic::EntityInfo& entityInfo,
    logic::MoveInfo& moveInfo, logic::PositionInfo& positionInfo, logic::CombatInfo& combatInfo,
    state::ReplayRecords& replay, const staticmodel::Mod& mod, components::BlueprintManager& blueprints);
// The next blueprint of the unit's morph chain that its hex allows, with the
// kind of that step; null when there is none or the unit is locked.
const components::Blueprint* chooseMorphOrderBlueprint(uint32_t entity, state::EntityManager& entities,
    logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo, logic::PositionInfo& positions,
    components::BlueprintManager& blueprints, components::MorphType& type);
// Inserts the phasing side's units that can still morph. relaxed (the computer
// opponent's request) keeps units that have moved or morphed this turn.
void collectMorphableEntities(std::set<uint32_t>& out, state::EntityManager& entities,
    logic::EntityInfo& entityInfo, bool relaxed, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo);
// Whether collectMorphableEntities would insert the entity.
bool isMorphableEntity(uint32_t entity, state::EntityManager& entities, logic::EntityInfo& entityInfo,
    bool relaxed, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo);

} // namespace orders
