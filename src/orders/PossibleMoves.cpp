/*
 * Works out which hexes a unit may move to, what each move costs in action points, and whether a
 * move order from outside carries the right price. An ordinary move goes through a chain of
 * refusals, then a path search over the map, and each hex where the unit can stop becomes one
 * record. A unit advancing after combat skips the search and gets free moves into the hexes held
 * in the replay records. Offers and the order check share one pricing function, so a change to it
 * affects both. Collecting movable units uses component tests without a search, so a unit it lists
 * may still have nowhere to go.
 */
#include "orders/PossibleMoves.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/HexPathSearch.h"
#include "logic/CombatInfo.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/MoveOrder.h"
#include "orders/MoveQuery.h"
#include "scripting/ScriptState.h"
#include "simtypes/BehaviourTree.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "state/UnitLookups.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace orders
{

namespace
{

using scripting::findTurnCounter;

using state::hasBuff;

using components::BuffType;
using components::ComponentType;
// Slack for comparing path costs, so that a cost equal to the allowance does not count as above it
// through float rounding.
constexpr float kCostEpsilon = 1.1920929e-7f;

// Points neither used up nor absent (-1).
bool sideHasPoints(const components::ActionPointsComponent* points)
{
    // A side without a record counts as having no points.
    return points && points->points != 0 && points->points != -1;
}

void addAdvanceMoves(uint32_t entity, const staticmodel::World& world,
    std::vector<std::shared_ptr<PossibleOrder>>& out, const state::ReplayRecords& replay)
{
    for (int32_t hex : replay.getLoaHexes()) {
        // A hex kept from another map is no move at all.
        if (!world.getHex(hex))
            continue;
        auto order = std::make_shared<MoveOrder>(entity, static_cast<uint32_t>(hex), 0u);
        // An advance is not strategic, gives up fire and costs nothing. The cost of 0 is also what
        // checkMoveOrder recognises an advance by.
        out.push_back(std::make_shared<PossibleMove>(std::move(order), false, true, 0u));
    }
}

// The unit sails with a transporter: it covers at least two hexes.
float raiseForSeaTransport(uint32_t entity, float allowance, const state::EntityManager& entities)
{
    const auto* parent = entities.get<components::ParentLinkComponent>(entity);
    if (!parent || parent->parent == state::kNoEntity)
        return allowance;
    const auto* links = entities.get<components::ChildLinksComponent>(parent->parent);
    const auto* carrier = entities.get<components::MobilityComponent>(parent->parent);
    // A parent link alone does not mean transport, since a leader's link points to the unit he
    // rides with. The parent must be marked as a transporter and move by sea.
    if (links && links->transporter && carrier
        && carrier->getMovementAbilityType() == components::MovementAbilityType::Sea)
        return std::max(allowance, 2.0f);
    return allowance;
}

// Starts from the answer that fire is lost and looks for a reason to keep it. A strategic move
// does not look at the weapons at all, so none of them can save the fire.
bool forfeitsFire(uint32_t entity, bool strategic, logic::CombatInfo& combatInfo, const staticmodel::Mod& mod)
{
    bool forfeits = true;
    bool effective = false;
    if (!strategic) {
        std::vector<logic::RangedWeaponComponentRef> weapons;
        combatInfo.getRangedWeaponComponents(entity, weapons);
        for (const auto& ref : weapons)
            for (const components::RangedWeaponLink& link : ref.component->links) {
                // A link without a weapon spec or without an effective attack neither keeps the
                // fire nor counts as a weapon that could lose it.
                if (!link.weaponSpec || !link.weaponSpec->hasEffectiveAttack())
                    continue;
                effective = true;
                // One effective weapon with masm above zero is enough: links with 0 and 2 keep the
                // fire.
                if (link.masm > kCostEpsilon)
                    forfeits = false;
            }
    }
    const staticmodel::Era era = mod.getEra();
    // In these two eras a unit for which no effective weapon was found is not marked as losing
    // fire. In other eras the mark stays.
    if ((era == staticmodel::Era::Ancient || era == staticmodel::Era::Renaissance) && !effective)
        forfeits = false;
    return forfeits;
}

} // namespace

bool isMoveLeaderAvailable(uint32_t entity, state::EntityManager& entities, logic::EntityInfo& entityInfo,
    const staticmodel::Mod& mod)
{
    // Leader assistance is paid for in action points, so a mod without them has none.
    if (!mod.usesActionPoints() || !entityInfo.hasAttachedLeader(entity))
        return false;
    const auto* links = entities.get<components::ChildLinksComponent>(entity);
    if (!links || links->leader == state::kNoEntity)
        return false;
    const auto* leaderMobility = entities.get<components::MobilityComponent>(links->leader);
    // The leader must still be unmoved himself; one without a mobility component cannot help.
    if (!leaderMobility || leaderMobility->movedThisTurn != components::MovedThisTurn::No)
        return false;
    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    // The unit needs an obstruction component with an interpenetration type, and the type with
    // index 1 rules the help out.
    return obstruction && obstruction->interpenetrationType
        && obstruction->interpenetrationType->getIndex() != 1;
}

// Prices a move by the distance between the two hexes, not by the path cost. The result is 2
// points with the leader's help and 1 without; a unit that has no defence component pays 1.
void assignMoveActionPoints(uint32_t entity, uint32_t hex, bool leaderAvailable, MoveOrder& order,
    logic::PositionInfo& positionInfo, const staticmodel::World& world, state::EntityManager& entities)
{
    const staticmodel::Hex* destination = world.getHex(static_cast<int32_t>(hex));
    const staticmodel::Hex* own = positionInfo.getHex(entity);
    // With no hex to measure from or to, the order keeps the cost and the leader flag it came
    // with.
    if (!destination || !own)
        return;
    const int32_t distance = own->distanceTo(destination);
    bool assisted = false;
    if (const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity)) {
        using Troop = staticmodel::NapoleonicTroopType;
        if (defence->troopType != Troop::Infantry) {
            const bool cavalry = defence->troopType == Troop::ArmouredCavalry
                || defence->troopType == Troop::HeavyCavalry || defence->troopType == Troop::Lancers
                || defence->troopType == Troop::LightCavalry;
            // For cavalry the limit is fixed: with a leader available a move of 3 hexes costs 1
            // and a move of 4 costs 2. Troops that are neither infantry nor cavalry pay 1 at any
            // distance.
            assisted = cavalry && distance >= 4 && leaderAvailable;
        } else {
            const auto* mobility = entities.get<components::MobilityComponent>(entity);
            const float allowance = mobility ? mobility->allowance : 1.0f;
            // Infantry is measured against its own allowance: with 2 and a leader available, a hex
            // at distance 3 costs 2 points and a hex at distance 2 costs 1. Without mobility the
            // allowance is taken as 1.
            assisted = allowance < static_cast<float>(distance) && leaderAvailable;
        }
    }
    order.setActionPoints(assisted ? 2u : 1u);
    order.setLeaderAssisted(assisted);
}

void addPossibleMoves(uint32_t entity, state::EntityManager& entities, const staticmodel::World& world,
    std::vector<std::shared_ptr<PossibleOrder>>& out, logic::EntityInfo& entityInfo,
    logic::CombatInfo& combatInfo, logic::PositionInfo& positionInfo, logic::MoveInfo& moveInfo,
    const staticmodel::Mod& mod, state::ReplayRecords& replay)
{
    if (mod.usesSuppressed() && hasBuff(entities, entity, BuffType::Suppressed))
        return;
    // Once these four components are known to exist, the code below can use the tree, allegiance
    // and mobility pointers without testing them for null.
    const uint64_t needed = components::componentMask(ComponentType::Position)
        | components::componentMask(ComponentType::Allegiance)
        | components::componentMask(ComponentType::BehaviourTree)
        | components::componentMask(ComponentType::Mobility);
    if (!entities.hasComponents(entity, needed))
        return;
    if (entityInfo.hasMorphedThisTurn(entity) || entityInfo.isMoraleBlocked(entity))
        return;
    const auto* component = entities.get<components::BehaviourTreeComponent>(entity);
    if (!component->tree || !behaviours::acceptsOrderType(component->tree->getRoot(), OrderType::Move)
        || component->ordersDisabled)
        return;
    const uint32_t side = entities.get<components::AllegianceComponent>(entity)->side;
    const components::ActionPointsComponent* points = entities.getSideActionPoints(side);
    // An advance needs no action points, so this must be known before the side's points are
    // tested. The suppression, morph, morale and tree tests above still apply to it.
    const bool advancing = entity == replay.getLoaEntity();
    if (mod.usesActionPoints() && !sideHasPoints(points) && !advancing)
        return;
    // This branch stands ahead of the moved, attacked and fired tests, which would otherwise
    // refuse a unit that has just fought.
    if (advancing) {
        addAdvanceMoves(entity, world, out, replay);
        return;
    }

    const staticmodel::Hex* own = positionInfo.getHex(entity);
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    const auto* close = entities.get<components::CloseWeaponComponent>(entity);
    // From here on the unit must be fresh for an ordinary move. A missing close weapon component
    // counts as not having attacked.
    if (!own || mobility->movedThisTurn != components::MovedThisTurn::No || (close && close->attacked)
        || combatInfo.hasAnyWeaponFired(entity) || hasBuff(entities, entity, BuffType::Immobilised)
        || hasBuff(entities, entity, BuffType::CrewStunned)
        || entityInfo.isCarriedByAirborneTransport(entity))
        return;

    // The allowance without the leader tells which offers need his extra hex.
    const bool actionPoints = mod.usesActionPoints();
    const bool leader = actionPoints && isMoveLeaderAvailable(entity, entities, entityInfo, mod);
    // The extra hex needs 2 points because a move that uses it costs 2. A forced march excludes
    // it, so the two bonuses do not add up.
    const bool leaderBonus
        = actionPoints && !mobility->forceMarched && leader && points && points->points >= 2;
    // With an allowance of 2, a forced march gives 3 both with and without the leader. An
    // unmarched unit with the leader's bonus gets 2 without him and 3 with him.
    float unassisted = mobility->allowance + (actionPoints && mobility->forceMarched ? 1.0f : 0.0f);
    float allowance = unassisted + (leaderBonus ? 1.0f : 0.0f);
    // Both figures get the same floor, or hexes the transport already covers would be charged to
    // the leader. At sea an allowance of 1 with his bonus gives 2 and 2, so no hex needs him.
    unassisted = raiseForSeaTransport(entity, unassisted, entities);
    allowance = raiseForSeaTransport(entity, allowance, entities);

    ai::EnemyDistanceCache enemies(entities, world, side, false);
    // The search runs with the larger allowance, so one pass finds the leader's hexes too; they
    // are told apart by their cost afterwards. An empty query means the unit gets no moves.
    std::optional<gamerules::HexPathQuery> query
        = buildMoveQuery(entity, allowance, entities, world, enemies, entityInfo, moveInfo, mod);
    if (!query)
        return;
    gamerules::StandardHexPathContext context;
    const gamerules::StandardHexPath start(own->getIndex(), *query);
    gamerules::findAllHexPaths(context, start, world);
    for (int32_t hex : context.getReachedHexes()) {
        const gamerules::StandardHexPath* node = context.getPath(hex);
        // The search also reaches hexes the unit may only pass through, and those are not offered.
        if (!node || !node->canEndHere())
            continue;
        // Strategic against the allowance the search was given, the leader's and
        // the forced march's extra hex included.
        const bool strategic = node->getCost() > allowance + kCostEpsilon;
        auto order = std::make_shared<MoveOrder>(entity, static_cast<uint32_t>(hex), 1u);
        // This sets the price by distance; the path cost can still raise it below, so the order of
        // the two steps matters.
        assignMoveActionPoints(
            entity, static_cast<uint32_t>(hex), leader, *order, positionInfo, world, entities);
        // Distance alone misses slow ground: infantry with allowance 2 pays 1 point for a hex two
        // away, but if the path there costs 3 only the leader's bonus reaches it. Such a move is
        // raised to 2 points and marked as assisted.
        if (leaderBonus && node->getCost() > unassisted + kCostEpsilon) {
            // Only the leader's extra hex reaches it: the move is his.
            order->setActionPoints(2);
            order->setLeaderAssisted(true);
        }
        out.push_back(std::make_shared<PossibleMove>(std::move(order), strategic,
            forfeitsFire(entity, strategic, combatInfo, mod), static_cast<uint32_t>(node->getMoveKind())));
    }
}

namespace
{

// Whether the unit of this mobility is one the phasing side can still move.
bool movableWithMobility(uint32_t id, const components::MobilityComponent& mobility, uint32_t side,
    const components::ActionPointsComponent* points, state::EntityManager& entities,
    logic::CombatInfo& combatInfo, logic::EntityInfo& entityInfo, state::ReplayRecords& replay,
    const staticmodel::Mod& mod)
{
    const auto* close = entities.get<components::CloseWeaponComponent>(id);
    // Any one of these is enough to block the unit. The allowance is tested as not above zero, so
    // a value that is not a number blocks it too.
    const bool blocked = mobility.movedThisTurn != components::MovedThisTurn::No || !(mobility.allowance > 0.0f)
        || combatInfo.hasAnyWeaponFired(id) || entityInfo.hasMorphedThisTurn(id) || (close && close->attacked)
        || entityInfo.isMoraleBlocked(id) || (mod.usesActionPoints() && !sideHasPoints(points));
    // A blocked unit still counts when it is the one advancing after combat. That answer is given
    // before the tree, side and suppression tests, which therefore do not apply to it.
    if (blocked)
        return id == replay.getLoaEntity();
    const auto* tree = entities.get<components::BehaviourTreeComponent>(id);
    if (!tree || tree->ordersDisabled)
        return false;
    const auto* allegiance = entities.get<components::AllegianceComponent>(id);
    // Only an allegiance to another side refuses the unit; one without the component passes.
    if (allegiance && allegiance->side != side)
        return false;
    return !(mod.usesSuppressed() && hasBuff(entities, id, BuffType::Suppressed));
}

} // namespace

void collectMovableEntities(std::set<uint32_t>& out, state::EntityManager& entities,
    const staticmodel::World& world, logic::CombatInfo& combatInfo, logic::EntityInfo& entityInfo,
    state::ReplayRecords& replay, const staticmodel::Mod& mod)
{
    (void)world;
    // Without a turn counter there is no phasing side, and the set is left as it was.
    const components::TurnCounterComponent* counter = findTurnCounter(entities);
    if (!counter)
        return;
    const uint32_t side = counter->phasingSide;
    const components::ActionPointsComponent* points = entities.getSideActionPoints(side);
    // Mobility is the component walked, so an entity without it is not considered. Ids already in
    // the set stay there.
    for (const auto& [id, component] : entities.getComponents(ComponentType::Mobility)) {
        const auto& mobility = static_cast<const components::MobilityComponent&>(*component);
        if (movableWithMobility(id, mobility, side, points, entities, combatInfo, entityInfo, replay, mod))
            out.insert(id);
    }
}

bool isMovableEntity(uint32_t entity, state::EntityManager& entities, logic::CombatInfo& combatInfo,
    logic::EntityInfo& entityInfo, state::ReplayRecords& replay, const staticmodel::Mod& mod)
{
    const components::TurnCounterComponent* counter = findTurnCounter(entities);
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    if (!counter || !mobility)
        return false;
    const uint32_t side = counter->phasingSide;
    // Uses the same predicate, side and points as the collecting loop, so both give the same
    // answer for a unit.
    return movableWithMobility(entity, *mobility, side, entities.getSideActionPoints(side), entities,
        combatInfo, entityInfo, replay, mod);
}

// Tells whether a carried land unit put down in the hex could go on from there. It searches as if
// the unit already stood in that hex and looks for a second hex where it could stop.
bool canCarriedUnitLand(uint32_t carried, int32_t hex, state::EntityManager& entities,
    const staticmodel::World& world, ai::EnemyDistanceCache& enemyDistances, logic::EntityInfo& entityInfo,
    logic::MoveInfo& moveInfo, const staticmodel::Mod& mod)
{
    const auto* mobility = entities.get<components::MobilityComponent>(carried);
    if (!mobility || mobility->getMovementAbilityType() != components::MovementAbilityType::Land
        || !world.getHex(hex))
        return false;
    // The search gets an allowance of at least 2, so a unit with 1 is tested with 2 and a unit
    // with 3 keeps 3.
    std::optional<gamerules::HexPathQuery> query = buildMoveQuery(carried,
        std::max(mobility->allowance, 2.0f), entities, world, enemyDistances, entityInfo, moveInfo, mod);
    if (!query)
        return false;
    // The landing hex must be in the query before the start node is built from it and the search
    // runs.
    query->mover.disembarkHex = hex;
    gamerules::StandardHexPathContext context;
    const gamerules::StandardHexPath start(hex, *query);
    gamerules::findAllHexPaths(context, start, world);
    for (int32_t reached : context.getReachedHexes()) {
        const gamerules::StandardHexPath* node = context.getPath(reached);
        // The landing hex itself does not count, or a hex with no way on could pass. The first
        // other hex where the unit can stop settles the answer.
        if (reached != hex && node && node->canEndHere())
            return true;
    }
    return false;
}

// Recomputes the price from the current state and compares it with what the order claims. Each
// refusal is logged with the entity and the hex.
bool checkMoveOrder(const MoveOrder& order, const staticmodel::World& world, state::EntityManager& entities,
    logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo, state::ReplayRecords& replay,
    const staticmodel::Mod& mod)
{
    const uint32_t entity = order.entity();
    const auto hex = static_cast<int32_t>(order.getHex());
    if (!world.getHex(hex)) {
        logger_log(3, "Move order for %u: hex %d is not on the map", entity, hex);
        return false;
    }
    const uint32_t cost = order.getActionPoints();
    if (cost == 0) {
        // Only the advance after combat is free, and only into its hexes.
        if (entity == replay.getLoaEntity() && replay.getLoaHexes().count(hex))
            return true;
        logger_log(3, "Move order for %u to %d: cost 0 is no advance after combat", entity, hex);
        return false;
    }
    const bool leader = isMoveLeaderAvailable(entity, entities, entityInfo, mod);
    // The fresh order starts at 1 point like the offers do, so the pricing function gives both the
    // same result.
    MoveOrder recomputed(entity, order.getHex(), 1u);
    assignMoveActionPoints(entity, order.getHex(), leader, recomputed, positionInfo, world, entities);
    // A move that needs the leader's extra hex for its terrain costs 2 and is his.
    const bool terrainAssisted = leader && cost == 2 && order.isLeaderAssisted();
    // Cost and leader flag must agree together: where the rules give 2 points with the leader, an
    // order for 2 without his mark is refused.
    if ((cost == recomputed.getActionPoints() && order.isLeaderAssisted() == recomputed.isLeaderAssisted())
        || terrainAssisted)
        return true;
    logger_log(3, "Move order for %u to %d: cost %u, the rules give %u", entity, hex, cost,
        recomputed.getActionPoints());
    return false;
}

} // namespace orders
