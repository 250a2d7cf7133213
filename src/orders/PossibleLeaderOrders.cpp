/*
 * Builds the rally, join and unjoin offers for one entity out of the entities that share its hex.
 * Small predicates read single components, the two rally checks combine them, and the generators
 * append to the caller's list or return without touching it when a condition fails. Rally and join
 * offers can start from the leader or from the unit, but the order built names the leader first
 * either way. Nothing is kept between calls, so an offer reflects the component values at the
 * moment of the call.
 */
#include "orders/PossibleLeaderOrders.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/PositionInfo.h"
#include "orders/JoinOrder.h"
#include "orders/RallyOrder.h"
#include "orders/UnjoinOrder.h"
#include "simtypes/BehaviourTree.h"
#include "state/EntityManager.h"
#include "state/UnitLookups.h"
#include "staticmodel/Hex.h"
#include "staticmodel/NapoleonicTroop.h"

#include <algorithm>

namespace orders
{

namespace
{

using state::isLeader;
using state::sideOf;

using components::ComponentType;

constexpr uint32_t kNone = 0xFFFFFFFFu;
// Both halves of a rally must carry all five components: the selected entity is tested against
// this mask and the search in the hex is filtered by it. A leader without morale points or a
// defence component therefore takes no part.
constexpr uint64_t kRallyMask
    = components::componentMask(ComponentType::Allegiance, ComponentType::BehaviourTree,
        ComponentType::HitPoints, ComponentType::NapoleonicDefence, ComponentType::MoralePoints);

// An entity without a behaviour tree counts as closed here, the opposite of treeRefuses, which
// lets it through.
bool ordersOpen(const state::EntityManager& entities, uint32_t entity)
{
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    return tree && !tree->ordersDisabled;
}

// A missing mobility component counts as having moved, so such an entity can neither rally nor be
// rallied.
bool unmoved(const state::EntityManager& entities, uint32_t entity)
{
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    return mobility && mobility->movedThisTurn == components::MovedThisTurn::No;
}

// A missing morale component reads as not blocked; canBeRallied rejects that case itself in its
// last test.
bool moraleBlocked(const state::EntityManager& entities, uint32_t entity)
{
    const auto* morale = entities.get<components::MoralePointsComponent>(entity);
    return morale && morale->rallied;
}

// An entity without a behaviour tree is not refused; one whose tree cannot take the order is.
bool treeRefuses(const state::EntityManager& entities, uint32_t entity, OrderType type)
{
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    // A component that holds no tree refuses as well, since there is no root to ask.
    return tree && !(tree->tree && behaviours::acceptsOrderType(tree->tree->getRoot(), type));
}

// Gives kNone both for a leader without a parent link and for one whose link holds that value, so
// callers need one comparison only.
uint32_t attachedTo(const state::EntityManager& entities, uint32_t leader)
{
    const auto* parent = entities.get<components::ParentLinkComponent>(leader);
    return parent ? parent->parent : kNone;
}

// Here kNone can also mean that the unit has no child links and so nowhere to record a leader.
// Join offers test for the component separately to tell the two cases apart.
uint32_t joinedLeader(const state::EntityManager& entities, uint32_t unit)
{
    const auto* links = entities.get<components::ChildLinksComponent>(unit);
    return links ? links->leader : kNone;
}

} // namespace

bool canLeaderRally(uint32_t entity, state::EntityManager& entities)
{
    return ordersOpen(entities, entity) && isLeader(entities, entity) && unmoved(entities, entity)
        && !moraleBlocked(entities, entity);
}

bool canBeRallied(uint32_t entity, state::EntityManager& entities)
{
    if (!ordersOpen(entities, entity) || !unmoved(entities, entity) || moraleBlocked(entities, entity))
        return false;
    // A unit without close weapons passes this test, as one without ranged weapons passes the
    // next.
    const auto* close = entities.get<components::CloseWeaponComponent>(entity);
    if (close && close->attacked)
        return false;
    if (const auto* ranged = entities.get<components::RangedWeaponComponent>(entity))
        for (const components::RangedWeaponLink& link : ranged->links)
            if (link.fired)
                return false;
    const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity);
    if (defence && defence->troopType == staticmodel::NapoleonicTroopType::Artillery)
        return false;
    const auto* morale = entities.get<components::MoralePointsComponent>(entity);
    // The comparison is strict: with full morale 3, a unit at 2 can be rallied and a unit at 3 has
    // nothing to regain.
    return morale && morale->current < morale->full;
}

uint32_t findRallyPartner(bool lookForLeader, int32_t hexIndex, uint32_t entity,
    state::EntityManager& entities, logic::PositionInfo& positionInfo)
{
    std::vector<uint32_t> found;
    positionInfo.getEntitiesInHexIndex(hexIndex, kRallyMask, found);
    // Sorting makes the lowest suitable id win whatever order the position lookup returns, so the
    // same state gives the same partner.
    std::sort(found.begin(), found.end());
    // A leader rallies his own side's troops only.
    const uint32_t side = sideOf(entities, entity);
    for (uint32_t other : found) {
        if (other == entity || sideOf(entities, other) != side)
            continue;
        // The partner must pass the same predicate it would face if it were the selected entity,
        // so both ends of a pair agree on the offer.
        if (lookForLeader ? canLeaderRally(other, entities) : canBeRallied(other, entities))
            return other;
    }
    return kNone;
}

void addPossibleRallies(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod&,
    const staticmodel::World&, PossibleOrderRecords& out, logic::PositionInfo& positionInfo)
{
    // The turn counter names the phasing side; without one no side may rally.
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return;
    const uint32_t side
        = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
    const components::ActionPointsComponent* points = entities.getSideActionPoints(side);
    if (!points || points->points == 0 || !entities.hasComponents(entity, kRallyMask)
        || sideOf(entities, entity) != side)
        return;
    const staticmodel::Hex* hex = positionInfo.getHex(entity);
    if (!hex)
        return;
    if (isLeader(entities, entity)) {
        if (!canLeaderRally(entity, entities))
            return;
        // At most one rally is offered: a leader with shaken units 7 and 12 in his hex gets the
        // offer for 7 only.
        const uint32_t unit = findRallyPartner(false, hex->getIndex(), entity, entities, positionInfo);
        if (unit != kNone)
            out.push_back(
                std::make_shared<PossibleRally>(std::make_shared<RallyOrder>(entity, unit), entity, unit));
        return;
    }
    if (!canBeRallied(entity, entities))
        return;
    const uint32_t leader = findRallyPartner(true, hex->getIndex(), entity, entities, positionInfo);
    if (leader != kNone)
        out.push_back(
            std::make_shared<PossibleRally>(std::make_shared<RallyOrder>(leader, entity), leader, entity));
}

void addPossibleJoins(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod&,
    const staticmodel::World&, PossibleOrderRecords& out, logic::EntityInfo&,
    logic::PositionInfo& positionInfo)
{
    const staticmodel::Hex* hex = positionInfo.getHex(entity);
    if (!hex || treeRefuses(entities, entity, OrderType::Join))
        return;
    const bool leader = isLeader(entities, entity);
    // A leader must be unattached. A unit must have child links to hold a leader and must not hold
    // one yet.
    if (leader ? attachedTo(entities, entity) != kNone
               : (!entities.get<components::ChildLinksComponent>(entity)
                   || joinedLeader(entities, entity) != kNone))
        return;
    std::vector<uint32_t> found;
    positionInfo.getEntitiesInHex(
        hex, components::componentMask(ComponentType::Allegiance, ComponentType::Selectable), found);
    // The lookup can return the entity itself, so a join needs at least two results.
    if (found.size() < 2)
        return;
    std::sort(found.begin(), found.end());
    const uint32_t side = sideOf(entities, entity);
    for (uint32_t other : found) {
        // Comparing the two leader flags drops pairs of the same kind, leaving one leader and one
        // unit in each pair.
        if (other == entity || sideOf(entities, other) != side || isLeader(entities, other) == leader)
            continue;
        // Unlike a rally, every suitable partner gets its own offer: a free leader beside
        // leaderless units 8 and 9 is offered both joins.
        if (leader) {
            if (entities.get<components::ChildLinksComponent>(other)
                && joinedLeader(entities, other) == kNone)
                out.push_back(std::make_shared<PossibleJoin>(
                    std::make_shared<JoinOrder>(entity, other), entity, other));
        } else if (attachedTo(entities, other) == kNone)
            // A leader rides with one unit at a time.
            out.push_back(
                std::make_shared<PossibleJoin>(std::make_shared<JoinOrder>(other, entity), other, entity));
    }
}

void addPossibleUnjoins(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod&,
    const staticmodel::World&, PossibleOrderRecords& out, logic::EntityInfo&,
    logic::PositionInfo& positionInfo)
{
    if (!positionInfo.getHex(entity) || treeRefuses(entities, entity, OrderType::Unjoin))
        return;
    // The link is read from whichever end is selected, so the parting can be ordered through the
    // leader or through his unit. The order carries just the selected entity.
    const bool joined = isLeader(entities, entity) ? attachedTo(entities, entity) != kNone
                                                   : joinedLeader(entities, entity) != kNone;
    if (joined)
        out.push_back(std::make_shared<PossibleOrder>(std::make_shared<UnjoinOrder>(entity)));
}

} // namespace orders
