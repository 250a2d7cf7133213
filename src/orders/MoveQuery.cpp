/*
 * Gathers what the path search must know about one unit into a MoverRecord and wraps it in a
 * HexPathQuery. Mobility is the one component the unit must have; the others may be missing and
 * get a neutral value or null. The limits on the move are set on the finished query, just before
 * it is returned.
 */
#include "orders/MoveQuery.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

namespace orders
{

std::optional<gamerules::HexPathQuery> buildMoveQuery(uint32_t entity, float allowance,
    state::EntityManager& entities, const staticmodel::World& world, ai::EnemyDistanceCache& enemyDistances,
    logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo, const staticmodel::Mod& mod)
{
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    // The constructor call below dereferences the ability, so a unit without one has to leave
    // here.
    if (!mobility || !mobility->movementAbility)
        return std::nullopt;
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    const auto* hitPoints = entities.get<components::HitPointsComponent>(entity);

    gamerules::MoverRecord mover;
    // All bits set stands for no side, since 0 could be taken for a real side id.
    mover.side = allegiance ? allegiance->side : 0xFFFFFFFFu;
    mover.sideRecord = allegiance ? entities.get<components::SideComponent>(allegiance->side) : nullptr;
    mover.interpenetrationType = obstruction ? obstruction->interpenetrationType : nullptr;
    mover.onlyKnown = true;
    mover.charge = 0;
    mover.quality = entities.get<components::QualityComponent>(entity);
    mover.troopCategory = entityInfo.getTroopCategory(entity);
    mover.entity = entity;
    mover.edgeMask = obstruction ? obstruction->occupiedNeighbours : 0;
    mover.loadable = obstruction && obstruction->lt;
    mover.closeAssaultMode = moveInfo.getCloseAssaultMode(entity);
    mover.childLinks = entities.get<components::ChildLinksComponent>(entity);
    // The merge part describes the same unit again, so what it shares with the mover is copied
    // from the fields above; these must be filled in first.
    mover.merge.troopCategory = mover.troopCategory;
    // A unit without hit points counts as strength 0 here.
    mover.merge.strength = hitPoints ? hitPoints->current : 0;
    mover.merge.rangedWeapon = entities.get<components::RangedWeaponComponent>(entity);
    mover.merge.side = mover.side;
    mover.merge.army = allegiance ? allegiance->nation : nullptr;
    mover.merge.quality = mover.quality;
    mover.merge.childLinks = mover.childLinks;
    mover.merge.noMorale = entityInfo.hasNoMoralePoints(entity);
    mover.merge.blueprint = entities.getBlueprint(entity);

    std::optional<gamerules::HexPathQuery> query;
    // Built in place inside the optional. It is handed the caller's cache and the unit's own
    // mobility component, not fresh ones made here.
    query.emplace(*mobility->movementAbility, world, mover, mobility, enemyDistances,
        gamerules::sideTerrainTypesOf(mod.getHexSideTerrainList()), mod.getUphillCost(),
        mod.getDownhillCost());
    // The allowance is the caller's, so a query can be asked for more or less than the unit's own
    // movement; the strategic limits come from the unit and the mod.
    query->allowance = allowance;
    query->strategicAllowance = mobility->sa;
    query->strategicEnemyDistance = mod.getStrategicEnemyDistance();
    return query;
}

} // namespace orders
