/*
 * Finds the next form a unit may take along its morph chain, offers a morph order when there is
 * one, and gathers the phasing side's units that can still morph. The chain walk reads each link
 * from a blueprint, and the order names just the entity, so the chosen form is not stored in it.
 * The collecting function and the single-entity check share one predicate, which keeps their
 * answers in step. That predicate does not look at the hex or the chain, so a unit it accepts may
 * still get no order.
 */
#include "orders/PossibleMorphs.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/MorphOrder.h"
#include "simtypes/BehaviourTree.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/InternedString.h"

#include <algorithm>

namespace orders
{

namespace
{

using components::ComponentType;

// The turn-activity state of a unit that is done for the turn.
constexpr int32_t kDoneForTurn = 2;

// A missing component and a component without a tree both mean that the unit takes no morph.
bool acceptsMorphOrders(const components::BehaviourTreeComponent* tree)
{
    return tree && tree->tree && behaviours::acceptsOrderType(tree->tree->getRoot(), OrderType::Morph);
}

bool hasAttacked(const state::EntityManager& entities, uint32_t entity)
{
    const auto* close = entities.get<components::CloseWeaponComponent>(entity);
    return close && close->attacked;
}

} // namespace

// The type argument is overwritten at each link visited, even when the result is null, so it has
// meaning only together with a returned blueprint.
const components::Blueprint* chooseMorphOrderBlueprint(uint32_t entity, state::EntityManager& entities,
    logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo, logic::PositionInfo& positions,
    components::BlueprintManager& blueprints, components::MorphType& type)
{
    const auto* morphable = entities.get<components::MorphableComponent>(entity);
    if (!morphable || morphable->morphLock == components::MorphLock::Locked)
        return nullptr;
    const std::vector<const components::Blueprint*> cycle = entityInfo.getMorphBlueprints(entity);
    const size_t total = cycle.size();
    std::vector<const components::Blueprint*> allowed = cycle;
    // A unit that stands in no hex keeps its whole cycle, so nothing counts as forbidden for it.
    if (const staticmodel::Hex* hex = positions.getHex(entity))
        moveInfo.removeBlueprintsNotAllowedInHex(allowed, hex, entity);
    // Losing a single form is enough: 4 forms in the cycle with 3 allowed sets this.
    const bool someForbidden = allowed.size() < total;

    const components::MorphableComponent* link = morphable;
    // Links may form a ring, so the walk is bounded by the size of the cycle: 3 forms give at most
    // 4 steps, after which the result is null.
    for (size_t step = 0; link && step <= total; ++step) {
        const components::Blueprint* candidate
            = blueprints.get(t2d::utils::internedCString(link->blueprint), true);
        // A link to a blueprint that cannot be found ends the search, because the following link
        // would have to come from it.
        if (!candidate)
            return nullptr;
        type = link->morphType;
        const bool isAllowed = std::find(allowed.begin(), allowed.end(), candidate) != allowed.end();
        const auto* defence = static_cast<const components::NapoleonicDefenceComponent*>(
            candidate->getComponent(ComponentType::NapoleonicDefence));
        const bool unformed = defence && defence->formation == components::NapoleonicFormation::Unformed;
        // The unformed blueprint gets a way in of its own only when the hex forbids some form of
        // the cycle; otherwise the link itself must let it through. A form the hex forbids is
        // passed over and the walk goes on behind it.
        if (isAllowed && (link->ps || (someForbidden && unformed)))
            return candidate == entities.getBlueprint(entity) ? nullptr : candidate;
        // The next link belongs to the candidate, not to the unit. A candidate without a morphable
        // component ends the chain.
        link = static_cast<const components::MorphableComponent*>(
            candidate->getComponent(ComponentType::Morphable));
    }
    return nullptr;
}

void addPossibleMorphs(uint32_t entity, state::EntityManager& entities,
    std::vector<std::shared_ptr<PossibleOrder>>& out, logic::EntityInfo& entityInfo,
    logic::MoveInfo& moveInfo, logic::PositionInfo& positionInfo, logic::CombatInfo& combatInfo,
    state::ReplayRecords& replay, const staticmodel::Mod& mod, components::BlueprintManager& blueprints)
{
    // The suppressed buff stops a morph only under a mod that uses suppression.
    if (mod.usesSuppressed()) {
        const auto* buffs = entities.get<components::BuffComponent>(entity);
        if (buffs && buffs->hasBuff(static_cast<int32_t>(components::BuffType::Suppressed)))
            return;
    }
    if (!acceptsMorphOrders(entities.get<components::BehaviourTreeComponent>(entity)))
        return;
    if (entityInfo.getTurnActivityState(entity) == kDoneForTurn)
        return;
    if (hasAttacked(entities, entity) || combatInfo.hasAnyWeaponFired(entity))
        return;
    if (entity == replay.getRecordedPathEntity())
        return;
    components::MorphType type = components::MorphType::Formation;
    // Only whether a form exists matters here, so the kind of step written to type is dropped.
    if (!chooseMorphOrderBlueprint(entity, entities, entityInfo, moveInfo, positionInfo, blueprints, type))
        return;
    out.push_back(std::make_shared<PossibleOrder>(std::make_shared<MorphOrder>(entity)));
}

namespace
{

// Whether the unit of this tree can still morph. A side out of action points
// morphs nothing.
bool morphableWithTree(uint32_t id, const components::BehaviourTreeComponent* tree, uint32_t side,
    const components::ActionPointsComponent* points, state::EntityManager& entities,
    logic::EntityInfo& entityInfo, bool relaxed, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo)
{
    // The caller passes the tree in because the collecting loop already has it at hand. Side and
    // morphable component are tested first, which spares the other units the later rule checks.
    const auto* allegiance = entities.get<components::AllegianceComponent>(id);
    if (!allegiance || allegiance->side != side || !entities.get<components::MorphableComponent>(id))
        return false;
    // Only a count of exactly 0 stops the side; a side without an action-point record is not held
    // back.
    if (mod.usesActionPoints() && ((points && points->points == 0) || hasAttacked(entities, id)))
        return false;
    if (entityInfo.isMoraleBlocked(id) || !acceptsMorphOrders(tree)
        || entityInfo.getTurnActivityState(id) == kDoneForTurn)
        return false;
    // Strict callers also want a unit that has neither moved nor morphed; a missing mobility
    // component counts as unmoved.
    if (!relaxed) {
        const auto* mobility = entities.get<components::MobilityComponent>(id);
        if (entityInfo.hasMorphedThisTurn(id)
            || (mobility && mobility->movedThisTurn != components::MovedThisTurn::No))
            return false;
    }
    // The attack test is needed again for mods without action points, where the earlier one is
    // skipped.
    return !hasAttacked(entities, id) && !combatInfo.hasAnyWeaponFired(id);
}

} // namespace

void collectMorphableEntities(std::set<uint32_t>& out, state::EntityManager& entities,
    logic::EntityInfo& entityInfo, bool relaxed, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return;
    const uint32_t side
        = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
    const components::ActionPointsComponent* points = entities.getSideActionPoints(side);
    // This repeats a test of the predicate to avoid walking all units of a side that can morph
    // none of them.
    if (mod.usesActionPoints() && points && points->points == 0)
        return;
    // Ids are added to what the set already holds; it is not cleared first.
    for (const auto& [id, component] : entities.getComponents(ComponentType::BehaviourTree))
        if (morphableWithTree(id, static_cast<const components::BehaviourTreeComponent*>(component.get()), side,
                points, entities, entityInfo, relaxed, mod, combatInfo))
            out.insert(id);
}

bool isMorphableEntity(uint32_t entity, state::EntityManager& entities, logic::EntityInfo& entityInfo,
    bool relaxed, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    if (counters.empty() || !tree)
        return false;
    const uint32_t side
        = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
    // No early exit for a side out of points is needed here, as the predicate makes that test
    // itself.
    return morphableWithTree(entity, tree, side, entities.getSideActionPoints(side), entities, entityInfo,
        relaxed, mod, combatInfo);
}

} // namespace orders
