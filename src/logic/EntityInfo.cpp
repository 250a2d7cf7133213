/*
 * Answers questions about a unit as a whole by combining its components in the entity store with
 * replay records, combat state and positions, read when asked. The carrier queries first step from
 * a permanently attached part to its parent, so a part is judged by the unit it belongs to. The
 * world, the ranged attack check and the animation timings arrive after construction and may be
 * absent; the answers that need them then fall back to fixed values. The event subscriptions keep
 * the cache of effective morph types, which the morph queries fill, in step with the entities.
 */
#include "logic/EntityInfo.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventManager.h"
#include "logic/AnimationTimings.h"
#include "logic/AttachedChildren.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

namespace logic
{

using components::ComponentType;
using components::MorphType;
using scripting::EventId;

namespace
{

// A model without a standing animation turns in twelfths of a circle.
constexpr float kDefaultTurnAngleStep = 0.5235988f;
// A model with standing frames turns 3 x 2pi / its frame count radians a second:
// the more facings it shows, the slower it turns.
constexpr float kStandingTurnsPerFrame = 3.0f * 6.2831855f;
// A unit drawn as a symbol turns in thirds of a circle.
constexpr float kSymbolTurnAngleStep = 2.0943952f;
constexpr unsigned kWarning = 2;

} // namespace

// Keeps references only, so the objects passed in must outlive this one, the event manager
// included, since the destructor still calls it.
EntityInfo::EntityInfo(state::EntityManager& entities, state::ReplayRecords& replay, CombatInfo& combat,
    PositionInfo& positions, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
    scripting::EventManager& events)
    : entities_(entities)
    , replay_(replay)
    , combat_(combat)
    , positions_(positions)
    , mod_(mod)
    , blueprints_(blueprints)
    , events_(events)
{
    // The cache also stores a default for an id without a morph component, so an id asked about
    // too early would keep that answer if its spawn did not drop it.
    events_.subscribe(EventId::EntitySpawned, this, [this](unsigned entity, unsigned) { forget(entity); });
    events_.subscribe(EventId::EntityDestroyed, this, [this](unsigned entity, unsigned) { forget(entity); });
    events_.subscribe(EventId::EntityRemoved, this, [this](unsigned entity) { forget(entity); });
    events_.subscribe(EventId::Morph, this, [this](unsigned entity) { forget(entity); });
}

EntityInfo::~EntityInfo()
{
    // The handlers capture this, so one left registered would call forget on a destroyed object.
    events_.unsubscribe(EventId::EntitySpawned, this);
    events_.unsubscribe(EventId::EntityDestroyed, this);
    events_.unsubscribe(EventId::EntityRemoved, this);
    events_.unsubscribe(EventId::Morph, this);
}

void EntityInfo::setWorld(const staticmodel::World& world)
{
    // Only the address is kept: the world must live until clearWorld or the next setWorld. The
    // cached types go as well, because they are keyed by entity id alone, which does not tell one
    // world from another.
    world_ = &world;
    morphTypes_.clear();
}

void EntityInfo::clearWorld()
{
    world_ = nullptr;
    morphTypes_.clear();
}

// ---------------------------------------------------------------- turn activity

void EntityInfo::setRangedAttackCheck(std::function<bool(uint32_t entity)> check)
{
    // Replaces an earlier check. An empty function is accepted, because hasPossibleRangedAttack
    // tests it first; calling an empty std::function would throw.
    rangedAttackCheck_ = std::move(check);
}

bool EntityInfo::hasPossibleRangedAttack(uint32_t entity) const
{
    // Without a world no attack can be judged.
    return world_ && rangedAttackCheck_ && rangedAttackCheck_(entity);
}

int32_t EntityInfo::getTurnActivityState(uint32_t entity) const
{
    const auto* tree = entities_.get<components::BehaviourTreeComponent>(entity);
    // A unit that cannot take orders is finished from the start, whatever it has moved or fired.
    if (!tree || tree->ordersDisabled)
        return kDone;
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    const bool moved = mobility && mobility->movedThisTurn != components::MovedThisTurn::No;
    std::vector<RangedWeaponComponentRef> weapons;
    combat_.getOperationalRangedWeaponComponents(entity, weapons);
    bool anyFired = false;
    // Starts false without weapons, so an unarmed unit never counts as having fired everything.
    // With two links of which one has fired, anyFired ends true and allFired false; with both
    // fired, both end true.
    bool allFired = !weapons.empty();
    for (const RangedWeaponComponentRef& ref : weapons)
        for (const components::RangedWeaponLink& link : ref.component->links) {
            anyFired = anyFired || link.fired;
            allFired = allFired && link.fired;
        }
    // A morphable unit skips the ranged attack check: once it has acted it stays kActedCanFire
    // until its weapon links have all fired, and so for the whole turn if it has no weapons.
    if (entities_.get<components::MorphableComponent>(entity)) {
        const bool acted = moved || replay_.getLastMorphEntity() == entity || anyFired;
        if (!acted)
            return kNotActed;
        return allFired ? kDone : kActedCanFire;
    }
    // Here the check decides while a weapon is unfired: a unit that moved with one of two links
    // unfired is kActedCanFire if it has a possible attack, otherwise kDone. An unarmed unit that
    // moved has nothing to check and stays kActedCanFire.
    if ((moved || anyFired) && !allFired) {
        if (weapons.empty())
            return kActedCanFire;
        return hasPossibleRangedAttack(entity) ? kActedCanFire : kDone;
    }
    return moved || anyFired ? kDone : kNotActed;
}

bool EntityInfo::hasActedThisTurn(uint32_t entity) const
{
    // Read only: a question must not wake the unit's tree as a write would.
    const auto* tree = entities_.peek<components::BehaviourTreeComponent>(entity);
    return tree && hasActedThisTurn(entity, *tree, entities_.peek<components::MobilityComponent>(entity));
}

bool EntityInfo::hasActedThisTurn(uint32_t entity, const components::BehaviourTreeComponent& tree,
    const components::MobilityComponent* mobility) const
{
    // Unlike getTurnActivityState, which calls such a unit kDone, this reports it as not having
    // acted, even if it moved before.
    if (tree.ordersDisabled)
        return false;
    if (mobility && mobility->movedThisTurn != components::MovedThisTurn::No)
        return true;
    if (replay_.getLastMorphEntity() == entity && entities_.get<components::MorphableComponent>(entity))
        return true;
    // Turning counts as acting here but not in getTurnActivityState, so a unit that only turned is
    // true here and can still be kNotActed there.
    if (replay_.getLastRotatedEntity() == entity && entities_.get<components::FacingComponent>(entity))
        return true;
    return combat_.hasAnyWeaponFired(entity);
}

bool EntityInfo::hasMorphedThisTurn(uint32_t entity) const
{
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    if (!morphable)
        return false;
    // Merging and scripted morphs are recorded in the same list but do not use up the unit's
    // morph: a list of only Scripting gives false, Scripting followed by Formation gives true.
    for (MorphType type : morphable->morphTypesDone)
        if (type != MorphType::MergeUnmerge && type != MorphType::Scripting)
            return true;
    return false;
}

bool EntityInfo::canMakeBombingRuns(uint32_t entity) const
{
    const auto* tree = entities_.get<components::BehaviourTreeComponent>(entity);
    // Looks for the node in the unit's behaviour tree, so it tells what kind of unit this is, not
    // whether a run is possible now.
    return tree && hasNodeType(tree->tree, behaviours::NodeType::BombingRun);
}

bool EntityInfo::belongsToPhasingSide(uint32_t entity) const
{
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    // The phasing side comes from the first turn counter in the store; without one no unit is
    // phasing.
    if (!allegiance || counters.empty())
        return false;
    return allegiance->side
        == static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
}

// ---------------------------------------------------------------- names

std::string EntityInfo::getDescriptiveName(uint32_t entity) const
{
    const auto* selectable = entities_.get<components::SelectableComponent>(entity);
    if (!selectable)
        return std::to_string(entity);
    const std::string name = t2d::utils::translate(selectable->name.c_str());
    std::string side;
    if (const auto* allegiance = entities_.get<components::AllegianceComponent>(entity)) {
        // The unit's own nation goes before the spec of its side; the side's record is read only
        // when there is no nation.
        if (allegiance->nation) {
            side = t2d::utils::translate(allegiance->nation->getDisplayName().c_str());
        } else if (const auto* record = entities_.get<components::SideComponent>(allegiance->side);
                   record && record->sideSpec) {
            side = t2d::utils::translate(record->sideSpec->getDisplayName().c_str());
        }
    }
    return side.empty() ? name : side + " " + name;
}

std::string EntityInfo::getLocalisedName(uint32_t entity) const
{
    const auto* selectable = entities_.get<components::SelectableComponent>(entity);
    if (!selectable)
        return std::to_string(entity);
    return t2d::utils::translate(selectable->name.c_str());
}

std::string EntityInfo::describeEntity(uint32_t entity) const
{
    // The "no entity" id is tested before the store is asked, so that it is not reported as a
    // nonexistent unit.
    if (entity == state::kNoEntity)
        return "(no entity)";
    if (!entities_.exists(entity))
        return std::to_string(entity) + " (nonexistent entity)";
    // Uses the raw name, untranslated, together with the id: entity 17 named abc gives 17 'abc'.
    if (const auto* selectable = entities_.get<components::SelectableComponent>(entity))
        return std::to_string(entity) + " '" + selectable->name + "'";
    return "entity " + std::to_string(entity);
}

// ---------------------------------------------------------------- carriers, children and leaders

uint32_t EntityInfo::getAttachedParentOrSelf(uint32_t entity) const
{
    const auto* parent = entities_.get<components::ParentLinkComponent>(entity);
    if (!parent || parent->parent == state::kNoEntity)
        return entity;
    const auto* links = entities_.get<components::ChildLinksComponent>(parent->parent);
    if (!links) {
        logger_log(kWarning, "Entity %u is missing a child links component", parent->parent);
        return entity;
    }
    // Being a child is not enough: only a permanent link makes the parent stand for the unit. A
    // passenger, whose link is not permanent, gets its own id back.
    bool attached = false;
    for (const components::ChildLink& link : links->links)
        if (link.entity == entity)
            attached = link.permanent;
    return attached ? parent->parent : entity;
}

bool EntityInfo::isCarriedByAirborneTransport(uint32_t entity) const
{
    // An attached part has its unit as parent, not the transport, so the search for a carrier must
    // start from that unit. The step is made once, not up a whole chain.
    const uint32_t unit = getAttachedParentOrSelf(entity);
    const auto* parent = entities_.get<components::ParentLinkComponent>(unit);
    if (!parent || parent->parent == state::kNoEntity)
        return false;
    const uint32_t carrier = parent->parent;
    const bool carried
        = forEachCarriedChild(entities_, carrier, [&](uint32_t child, int32_t) { return child == unit; });
    // The carrier must move by air and also be airborne at the moment; the same transport on the
    // ground gives false.
    const auto* mobility = entities_.get<components::MobilityComponent>(carrier);
    return carried && mobility && mobility->getMovementAbilityType() == components::MovementAbilityType::Air
        && positions_.isAirborne(carrier);
}

const staticmodel::TransporterSpec* EntityInfo::getCarrierTransporterSpec(
    uint32_t entity, uint32_t& carrier) const
{
    const uint32_t unit = getAttachedParentOrSelf(entity);
    const auto* parent = entities_.get<components::ParentLinkComponent>(unit);
    if (!parent || parent->parent == state::kNoEntity)
        return nullptr;
    // A parent link alone does not prove carriage, so the unit must also be found among the
    // carried children. Until then carrier is left untouched, and callers may read it only after a
    // non-null result.
    if (!forEachCarriedChild(
            entities_, parent->parent, [&](uint32_t child, int32_t) { return child == unit; }))
        return nullptr;
    carrier = parent->parent;
    return entities_.get<components::ChildLinksComponent>(carrier)->transporterSpec;
}

uint32_t EntityInfo::findChildWithWeapon(
    uint32_t entity, const staticmodel::RangedWeaponSpec* weapon, int32_t& position) const
{
    uint32_t found = state::kNoEntity;
    forEachAttachedChild(entities_, entity, [&](uint32_t child, int32_t at) {
        const auto* weapons = entities_.get<components::RangedWeaponComponent>(child);
        if (!weapons)
            return false;
        // Specs are compared by address, so the caller must pass the very object the weapon link
        // refers to. The position is written only on a match; returning true ends the walk at the
        // first such child.
        for (const components::RangedWeaponLink& link : weapons->links)
            if (link.weaponSpec == weapon) {
                found = child;
                position = at;
                return true;
            }
        return false;
    });
    return found;
}

bool EntityInfo::hasAttachedLeader(uint32_t entity) const
{
    const auto* links = entities_.get<components::ChildLinksComponent>(entity);
    // Without action points in the mod the answer is false even when a leader is linked.
    return mod_.usesActionPoints() && links && links->leader != state::kNoEntity;
}

bool EntityInfo::carriesLeader(uint32_t entity) const
{
    // Reads the leader flag of each carried child's quality, so it depends neither on the links'
    // leader field nor on action points.
    return forEachCarriedChild(entities_, entity, [&](uint32_t child, int32_t) {
        const auto* quality = entities_.get<components::QualityComponent>(child);
        return quality && quality->leader;
    });
}

bool EntityInfo::carriesArtillery(uint32_t entity) const
{
    return forEachCarriedChild(entities_, entity,
        [&](uint32_t child, int32_t) { return getTroopCategory(child) == kTroopArtillery; });
}

// ---------------------------------------------------------------- presentation timings

float EntityInfo::getTurnAngleStep(uint32_t entity) const
{
    // From the rules' figures of the blueprints, never from what draws the unit,
    // so new art never changes a game.
    auto whole = [&](uint32_t id) {
        const staticmodel::FigureRules* figure = entities_.getFigure(id);
        return figure && figure->isWhole();
    };
    if (const staticmodel::FigureRules* figure = entities_.getFigure(entity);
        figure && figure->turnsAsSymbol())
        return kSymbolTurnAngleStep;
    // The entity's own figure goes first; attached children are searched only when it is not
    // whole, and the first whole one sets the pace for the entire unit.
    uint32_t modelled = whole(entity) ? entity : state::kNoEntity;
    if (modelled == state::kNoEntity)
        forEachAttachedChild(entities_, entity, [&](uint32_t child, int32_t) {
            if (!whole(child))
                return false;
            modelled = child;
            return true;
        });
    if (modelled == state::kNoEntity)
        return 0.0f;
    // The frame count is a divisor, so zero or less must leave here. With 24 frames the result is
    // 18.85 / 24, about 0.785; with 36 it is about 0.524, the same as the default step.
    const int frames = getStandingFrameCount(modelled);
    if (frames <= 0)
        return kDefaultTurnAngleStep;
    return kStandingTurnsPerFrame / static_cast<float>(frames);
}

int EntityInfo::getStandingFrameCount(uint32_t entity) const
{
    // The 0 given without timings leads getTurnAngleStep to its default step.
    return animationTimings_ ? animationTimings_->getStandingFrameCount(entity) : 0;
}

float EntityInfo::getAnimationDuration(uint32_t entity, int32_t animationType, float& eventTime) const
{
    // Set first, so the caller reads a defined time even when no timings are linked.
    eventTime = 0.0f;
    return animationTimings_ ? animationTimings_->getAnimationDuration(entity, animationType, eventTime)
                             : 0.0f;
}

} // namespace logic
