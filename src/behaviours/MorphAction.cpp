/*
 * Turns a unit into another blueprint while it keeps its identity, its place and the state it
 * gathered in play. morph picks a target through chooseTarget and then either applies it with
 * applyBlueprint or, when the target is the blueprint held in the replay record for this unit,
 * puts the recorded components back with restorePreMorphState. Both paths replace components one
 * type at a time and share installTree for the behaviour tree and relinkChildren for the child
 * entities. Replacing a component invalidates pointers to the old one, so the code fetches
 * components again after such a step. Events are raised once the new state is in place, and the
 * order and morale are settled last.
 */
#include "behaviours/MorphAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/EndOfStepQueue.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/FormationSlots.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/Spawner.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/PossibleMorphs.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace behaviours
{

namespace
{

using components::Blueprint;
using components::ComponentType;
using components::MorphTo;
using components::MorphType;
using components::NapoleonicFormation;
using scripting::EventId;

constexpr unsigned kWarning = 3;
constexpr unsigned kMorphInfo = 2;
// Marks an empty child slot or the absence of a leader; the same value as LoadAction::kNone.
constexpr uint32_t kNoMorphEntity = 0xFFFFFFFFu;
// A marker in HitPointsComponent::held, not a strength: the next morph starts at the new
// blueprint's strength and holds the current one.
constexpr int32_t kHeldAsOtherForm = -2;

// Null when the blueprint has no such component. The cast relies on T::kType being the type tag of
// T.
template <class T> const T* componentOf(const Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}

const components::NapoleonicDefenceComponent* defenceOf(const Blueprint* blueprint)
{
    return blueprint ? componentOf<components::NapoleonicDefenceComponent>(*blueprint) : nullptr;
}

// The length is tested first, because the subtraction would wrap around for a shorter name. For
// "line-unformed", 13 - 8 = 5, and the comparison starts at index 5.
bool endsWithUnformed(const std::string& name)
{
    static constexpr std::string_view kSuffix = "unformed";
    return name.size() >= kSuffix.size()
        && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

// A Napoleonic defence settles the question by its formation alone. Without one, the blueprint
// must have a tank defence and a formation layout whose name ends in "unformed".
bool isUnformedBlueprint(const Blueprint& blueprint)
{
    if (const auto* defence = componentOf<components::NapoleonicDefenceComponent>(blueprint))
        return defence->formation == NapoleonicFormation::Unformed;
    const auto* links = componentOf<components::ChildLinksComponent>(blueprint);
    return blueprint.hasComponent(ComponentType::TankDefence) && links
        && endsWithUnformed(components::formationLayoutName(*links));
}

// The root is left out because callers only compare distances: (0,0,0) to (1,2,2) gives 9, which
// orders the same as 3.
float squaredDistance(const t2d::utils::Vec3& a, const t2d::utils::Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The current component's run-time state carried into the new blueprint's copy.
void carryOver(components::Component& copy, const components::Component& old, const Blueprint* oldNamed,
    const staticmodel::Mod& mod)
{
    switch (copy.type()) {
    // A morph must not hand back movement already used this turn.
    case ComponentType::Mobility:
        static_cast<components::MobilityComponent&>(copy).movedThisTurn
            = static_cast<const components::MobilityComponent&>(old).movedThisTurn;
        break;
    case ComponentType::RangedWeapon: {
        auto& links = static_cast<components::RangedWeaponComponent&>(copy).links;
        const auto& oldLinks = static_cast<const components::RangedWeaponComponent&>(old).links;
        // Weapons are matched by position in the list. If the new form has more of them, the extra
        // ones keep the blueprint's fired value; if fewer, the surplus old flags are dropped.
        for (size_t i = 0; i < std::min(links.size(), oldLinks.size()); ++i)
            links[i].fired = oldLinks[i].fired;
        break;
    }
    case ComponentType::HitPoints: {
        auto& hits = static_cast<components::HitPointsComponent&>(copy);
        const auto& was = static_cast<const components::HitPointsComponent&>(old);
        using components::HitPointsComponent;
        // Tested before the other branches, since the third would take the marker for a strength
        // and copy -2 into current.
        if (was.held == kHeldAsOtherForm)
            hits.held = was.current;
        else if (was.held == HitPointsComponent::kNoneHeld && hits.held == HitPointsComponent::kNoneHeld) {
            // Neither form holds a second strength, so losses carry over directly: a unit at 3 of
            // 5 is still at 3 of 5 after the morph.
            hits.current = was.current;
            hits.full = was.full;
        } else if (was.held != HitPointsComponent::kNoneHeld) {
            // The two strengths swap places. A unit with current 6 and held 4 becomes current 4
            // and held 6, and morphing back swaps them again, so each form keeps its own losses.
            hits.current = was.held;
            hits.held = was.current;
        } else
            // Nothing was held for this form: it starts at the blueprint's
            // strength and holds what the unit had.
            hits.held = was.current;
        hits.zoc = was.zoc;
        break;
    }
    case ComponentType::VictoryPoints: {
        auto& points = static_cast<components::VictoryPointsComponent&>(copy);
        const auto& was = static_cast<const components::VictoryPointsComponent&>(old);
        // Added to what the blueprint's copy starts with, so the record of absorbed units survives
        // the change of form.
        points.mergedValue += was.mergedValue;
        points.mergedCount += was.mergedCount;
        const auto* named = oldNamed ? componentOf<components::VictoryPointsComponent>(*oldNamed) : nullptr;
        // A value that differs from the old named blueprint was changed in play and is kept. With
        // 2 in the blueprint and 5 on the unit, 5 stays; with 2 on both, the new blueprint's value
        // applies. Without a named blueprint to compare with, the unit's value is kept.
        if (!named || named->value != was.value)
            points.value = was.value;
        break;
    }
    case ComponentType::Selectable:
        // Outside the modern era the unit keeps its own name through the morph; in the modern era
        // it takes the name in the new blueprint.
        if (mod.getEra() != staticmodel::Era::Modern)
            static_cast<components::SelectableComponent&>(copy).name
                = static_cast<const components::SelectableComponent&>(old).name;
        break;
    case ComponentType::Morphable: {
        const auto& done = static_cast<const components::MorphableComponent&>(old).morphTypesDone;
        // The sets are united, so kinds of morph already done stay recorded in the new component.
        static_cast<components::MorphableComponent&>(copy).morphTypesDone.insert(done.begin(), done.end());
        break;
    }
    default:
        break;
    }
}

// Swaps in a component of the same type and takes ownership of the copy. The two draw components
// are flagged as changed first. Pointers to the old component are invalid afterwards.
void replaceComponent(
    state::EntityManager& entities, uint32_t entity, std::unique_ptr<components::Component> copy)
{
    // Read before the move below, which leaves copy null.
    const ComponentType type = copy->type();
    if (type == ComponentType::ModelDraw)
        static_cast<components::ModelDrawComponent&>(*copy).modelChanged = true;
    if (type == ComponentType::SymbolDraw)
        static_cast<components::SymbolDrawComponent&>(*copy).changed = true;
    entities.removeComponent(entity, type);
    entities.addComponent(std::move(copy), entity);
}

void destroyLinkedChildren(state::EntityManager& entities, uint32_t entity)
{
    const auto* links = entities.peek<components::ChildLinksComponent>(entity);
    if (!links)
        return;
    // The ids are copied out first, so that destroying a child cannot disturb the loop over the
    // links. This takes in permanent and carried children alike.
    std::vector<uint32_t> children;
    for (const components::ChildLink& link : links->links)
        if (link.entity != kNoMorphEntity)
            children.push_back(link.entity);
    for (uint32_t child : children)
        if (entities.exists(child))
            entities.destroyEntity(child, state::RemovalReason::Absorbed);
}

} // namespace

MorphAction::MorphAction(int32_t id, MorphTo kind, uint8_t formationChange,
    components::BlueprintManager& blueprints, state::ReplayRecords& replay, state::Spawner& spawner,
    const staticmodel::Mod& mod)
    : BehaviourNode(id)
    , kind_(kind)
    , formationChange_(formationChange)
    , blueprints_(blueprints)
    , replay_(replay)
    , spawner_(spawner)
    , mod_(mod)
{
}

// Passes no blueprint along, so a node of the Scripting kind finds no target here and fails; such
// a morph has to call morph with the blueprint.
NodeStatus MorphAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    return morph(component, context, entity, nullptr);
}

// Carries out one morph and returns Succeeded if the unit changed or already had the wanted form.
// The handed blueprint is used only for the Scripting kind. The component passed in may be
// replaced on the way, which is why the end of the method compares addresses before using it.
NodeStatus MorphAction::morph(components::BehaviourTreeComponent& component, BehaviourContext& context,
    uint32_t entity, const Blueprint* handed) const
{
    state::EntityManager& entities = context.entities;
    NodeStatus status = NodeStatus::Failed;
    bool wasUnformed = false;
    bool blocked = false;

    // These four kinds get their blueprint from a variant lookup, a weapon or the caller, so the
    // unit needs no MorphableComponent. The other kinds, WithArtillery and WithoutArtillery
    // included, do need one.
    const bool needsChain = kind_ != MorphTo::WithLeader && kind_ != MorphTo::WithoutLeader
        && kind_ != MorphTo::PostAttack && kind_ != MorphTo::Scripting;
    if (needsChain && !entities.get<components::MorphableComponent>(entity)) {
        const auto* quality = entities.get<components::QualityComponent>(entity);
        // A leader that cannot morph still reports success under a Move order, though nothing has
        // changed; under another order, or with none, the result is Failed.
        if (quality && quality->leader && component.order)
            status = component.order->type() == orders::OrderType::Move ? NodeStatus::Succeeded
                                                                        : NodeStatus::Failed;
    } else {
        // Line is also what the FormationChanged event reports as the previous formation for a
        // unit without a Napoleonic defence.
        NapoleonicFormation previous = NapoleonicFormation::Line;
        if (const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity)) {
            previous = defence->formation;
            wasUnformed = previous == NapoleonicFormation::Unformed;
            // Artillery, limbered or not, that has no morale points cannot change form. It gets no
            // target, and the block at the end may give it a point instead.
            blocked = context.entityInfo.hasNoMoralePoints(entity)
                && (context.entityInfo.getTroopCategory(entity) == logic::kTroopArtillery
                    || context.entityInfo.isLimberedArtillery(entity));
        }
        MorphType type = MorphType::Formation;
        bool doneAlready = false;
        const Blueprint* target
            = blocked ? nullptr : chooseTarget(context, entity, handed, type, doneAlready);
        if (doneAlready)
            return NodeStatus::Succeeded;
        if (target) {
            // Going back to the recorded blueprint undoes the morph rather than applying a new
            // one, so components return as they were recorded and not as fresh copies.
            const bool restore
                = replay_.getLastMorphEntity() == entity && replay_.getLastMorphBlueprint() == target;
            if (restore)
                restorePreMorphState(context, entity);
            else {
                // Only the first of a run of standard morphs by the same unit is recorded. After A
                // to B to C the record still holds A, so choosing A restores it while choosing B
                // is an ordinary morph. It must be taken before applyBlueprint overwrites the
                // state.
                if (replay_.getLastMorphEntity() != entity && kind_ == MorphTo::Standard) {
                    replay_.recordMorph(entity);
                    logger_log(kMorphInfo, "Recorded pre-morph state of %u", entity);
                }
                applyBlueprint(context, entity, *target, type);
                logger_log(kMorphInfo, "Morphed %u to '%s'", entity, target->getName().c_str());
            }
            context.events.raise(scripting::EventArgsU(EventId::Morph, entity));
            // Raised after the general Morph event; the second argument is 1 for mounting and 0
            // for dismounting.
            if (type == MorphType::Mount || type == MorphType::Dismount)
                context.events.raise(
                    scripting::EventArgsUU(EventId::MountDismount, entity, type == MorphType::Mount ? 1 : 0));
            else if (type == MorphType::Formation)
                context.events.raise(scripting::EventArgsUII(EventId::FormationChanged, entity,
                    static_cast<int>(formationChange_), static_cast<int>(previous)));
            status = NodeStatus::Succeeded;
        }
    }

    // A unit that is gone by now has no components left to update.
    if (!entities.exists(entity))
        return status;
    // installTree may have replaced the tree, and then the reference to component could be stale;
    // the address check comes first for that reason. Only a Morph order is finished by this; a
    // Move order that led to the morph stays in force.
    if (auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
        tree == &component && component.order && component.order->type() == orders::OrderType::Morph)
        component.order.reset();
    // A unit with a full strength of one morale point gets that point back when it leaves the
    // unformed state, or when it was blocked above and is not unformed. For example, current 0 of
    // 1 becomes 1 of 1, while 0 of 2 stays at 0. Only the blocked case marks it as rallied, and
    // its status remains Failed.
    if (wasUnformed || blocked) {
        const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity);
        auto* morale = entities.get<components::MoralePointsComponent>(entity);
        if (defence && defence->formation != NapoleonicFormation::Unformed && morale && morale->current == 0
            && morale->full == 1) {
            morale->current = 1;
            morale->rallied = blocked;
            context.events.raise(scripting::EventArgsU(EventId::ChangeMorale, entity));
        }
    }
    return status;
}

// Returns the blueprint to morph into, or null if there is none, and sets type to the kind of
// morph for the caller's events and bookkeeping. doneAlready is set when the unit already has the
// wanted form, which tells that null apart from a failure.
const Blueprint* MorphAction::chooseTarget(BehaviourContext& context, uint32_t entity,
    const Blueprint* handed, MorphType& type, bool& doneAlready) const
{
    state::EntityManager& entities = context.entities;
    logic::EntityInfo& info = context.entityInfo;
    // The order of the unit's morph blueprints decides: the first one accepted is taken, and null
    // entries are skipped.
    auto firstInCycle = [&](auto accepts) -> const Blueprint* {
        for (const Blueprint* blueprint : info.getMorphBlueprints(entity))
            if (blueprint && accepts(*blueprint))
                return blueprint;
        return nullptr;
    };
    auto withFormation = [&](NapoleonicFormation formation) {
        type = MorphType::Formation;
        return firstInCycle([formation](const Blueprint& blueprint) {
            const auto* defence = defenceOf(&blueprint);
            return defence && defence->formation == formation;
        });
    };

    switch (kind_) {
    case MorphTo::Standard: {
        // The order logic both picks the blueprint and sets type, so mounting, moving and
        // formation changes can all come out of this one case.
        const Blueprint* target = orders::chooseMorphOrderBlueprint(
            entity, entities, info, context.moveInfo, context.positionInfo, blueprints_, type);
        if (!target)
            logger_log(kWarning, "When trying to morph %u, no valid blueprint found.", entity);
        return target;
    }
    case MorphTo::Unformed: {
        type = MorphType::Formation;
        const auto* links = entities.get<components::ChildLinksComponent>(entity);
        // A tank unit in the unformed layout already is a success, with no morph and no event.
        if (entities.get<components::TankDefenceComponent>(entity) && links
            && endsWithUnformed(components::formationLayoutName(*links))) {
            doneAlready = true;
            return nullptr;
        }
        const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity);
        // Cavalry has no unformed state to fall into, so the morph fails and it keeps its
        // formation.
        if (defence && defence->formation == NapoleonicFormation::Cavalry)
            return nullptr;
        return firstInCycle(isUnformedBlueprint);
    }
    case MorphTo::Column:
        return withFormation(NapoleonicFormation::Column);
    case MorphTo::Line:
        return withFormation(NapoleonicFormation::Line);
    case MorphTo::Square:
        return withFormation(NapoleonicFormation::Square);
    case MorphTo::OpenOrder:
        return withFormation(NapoleonicFormation::OpenOrder);
    case MorphTo::WithLeader:
        // The leader and artillery variants count as merging, so they raise the Morph event but
        // not FormationChanged.
        type = MorphType::MergeUnmerge;
        return info.getLeaderVariantBlueprint(entity);
    case MorphTo::WithoutLeader:
        type = MorphType::MergeUnmerge;
        return info.getNonLeaderVariantBlueprint(entity);
    case MorphTo::WithArtillery:
        type = MorphType::MergeUnmerge;
        return info.getArtilleryVariantBlueprint(entity);
    case MorphTo::WithoutArtillery:
        type = MorphType::MergeUnmerge;
        return info.getNonArtilleryVariantBlueprint(entity);
    case MorphTo::PostAttack: {
        type = MorphType::Scripting;
        const auto* ranged = entities.get<components::RangedWeaponComponent>(entity);
        if (!ranged)
            return nullptr;
        // The first weapon that names a post-attack blueprint decides, even if later ones name
        // another. If none does, the node fails.
        for (const components::RangedWeaponLink& link : ranged->links)
            if (link.weaponSpec && !link.weaponSpec->getPostAttackBlueprint().empty())
                return blueprints_.get(link.weaponSpec->getPostAttackBlueprint(), true);
        return nullptr;
    }
    case MorphTo::Scripting: {
        type = MorphType::Scripting;
        const Blueprint* target = adaptScriptingBlueprint(context, entity, handed);
        // Sent even when there is no target, and before the blueprint is applied.
        entities.notifyEntityChanged(entity);
        return target;
    }
    }
    return nullptr;
}

// Checks whether the blueprint has places for the leader and guns the unit carries, and switches
// to the matching variant if not. Returns null only when it is handed null.
const Blueprint* MorphAction::adaptScriptingBlueprint(
    BehaviourContext& context, uint32_t entity, const Blueprint* blueprint) const
{
    if (!blueprint)
        return nullptr;
    state::EntityManager& entities = context.entities;
    const auto* links = entities.get<components::ChildLinksComponent>(entity);
    if (!links)
        return blueprint;
    // A set, so a child that appears in two slots is counted once.
    std::set<uint32_t> carried;
    for (const components::ChildLink& link : links->links)
        if (!link.permanent && link.entity != kNoMorphEntity)
            carried.insert(link.entity);
    bool hasLeader = false;
    bool hasArtillery = false;
    for (uint32_t child : carried) {
        const auto* quality = entities.get<components::QualityComponent>(child);
        // The leader test comes first, so a leader whose troop category is artillery counts as a
        // leader only.
        if (quality && quality->leader)
            hasLeader = true;
        else if (context.entityInfo.getTroopCategory(child) == logic::kTroopArtillery)
            hasArtillery = true;
    }
    if (!hasLeader && !hasArtillery)
        return blueprint;
    // Stays 0 for a target without child links, so one rider is then enough to ask for a variant.
    size_t slots = 0;
    if (const auto* targetLinks = componentOf<components::ChildLinksComponent>(*blueprint))
        slots = static_cast<size_t>(std::count_if(targetLinks->links.begin(), targetLinks->links.end(),
            [](const components::ChildLink& link) { return !link.permanent; }));
    // Only the children that the two variants exist for count.
    size_t riders = 0;
    for (uint32_t child : carried) {
        const auto* quality = entities.get<components::QualityComponent>(child);
        if ((quality && quality->leader)
            || context.entityInfo.getTroopCategory(child) == logic::kTroopArtillery)
            ++riders;
    }
    // A leader and a gun make 2 riders. With two carried slots in the target the blueprint is used
    // as it is; with one, the variant for both is looked up.
    if (slots >= riders)
        return blueprint;
    const Blueprint* variant = context.entityInfo.getVariantBlueprint(*blueprint, hasLeader, hasArtillery);
    if (variant && variant != blueprint)
        return variant;
    // The script's blueprint is still used, so the morph goes ahead without enough places for the
    // riders.
    logger_log(kWarning,
        "When trying to scripting-morph entity %u to a '%s', couldn't adapt to accommodate non-permanent "
        "child "
        "entities.",
        entity, blueprint->getName().c_str());
    return blueprint;
}

// Gives the unit the new behaviour tree and takes ownership of the component passed in. If the
// unit already runs the same tree, its component stays untouched, and with it the current order.
void MorphAction::installTree(BehaviourContext& context, uint32_t entity,
    std::unique_ptr<components::BehaviourTreeComponent> tree) const
{
    auto* current = context.entities.get<components::BehaviourTreeComponent>(entity);
    if (current) {
        // Whether the unit is done for the turn is not the blueprint's to say.
        tree->ordersDisabled = current->ordersDisabled;
        if (current->tree == tree->tree)
            return;
    }
    // The node calling this may be part of the tree being replaced, so with a system present the
    // swap is left to it rather than done here.
    if (context.system && current)
        context.system->replaceTree(entity, std::move(tree));
    else if (current)
        // Outside the system nothing runs the tree later; its nodes are the library's.
        current->tree = tree->tree;
    else
        context.entities.addComponent(std::move(tree), entity);
}

// Works in three steps: install a copy of each of the target's components, remove those that only
// the old form had, then set the blueprint. The old blueprint is read at the top because the last
// step overwrites it.
void MorphAction::applyBlueprint(
    BehaviourContext& context, uint32_t entity, const Blueprint& target, MorphType type) const
{
    state::EntityManager& entities = context.entities;
    const Blueprint* old = entities.getBlueprint(entity);
    const Blueprint* oldNamed = old ? old->getNamedBlueprint() : nullptr;

    for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
        const auto componentType = static_cast<ComponentType>(t);
        const components::Component* source = target.getComponent(componentType);
        if (!source)
            continue;
        switch (componentType) {
        // Place, facing and morale belong to the unit and not to its form. A unit without morale
        // points does not gain them here either.
        case ComponentType::Position:
        case ComponentType::Facing:
        case ComponentType::MoralePoints:
            continue;
        case ComponentType::BehaviourTree:
            // clone returns a pointer to the base type, so ownership is released and taken up
            // again under the concrete type.
            installTree(context, entity,
                std::unique_ptr<components::BehaviourTreeComponent>(
                    static_cast<components::BehaviourTreeComponent*>(source->clone().release())));
            continue;
        case ComponentType::ChildLinks:
            relinkChildren(context, entity,
                std::unique_ptr<components::ChildLinksComponent>(
                    static_cast<components::ChildLinksComponent*>(source->clone().release())),
                &target, false);
            continue;
        default:
            break;
        }
        // The blueprint is shared, so the unit gets a copy of its own before run-time state is
        // written into it.
        std::unique_ptr<components::Component> copy = source->clone();
        if (const components::Component* current = entities.peekComponent(entity, componentType))
            carryOver(*copy, *current, oldNamed, mod_);
        if (componentType == ComponentType::Morphable)
            static_cast<components::MorphableComponent&>(*copy).lastMorphWasMove = type == MorphType::Move;
        replaceComponent(entities, entity, std::move(copy));
    }

    const Blueprint* newNamed = target.getNamedBlueprint();
    if (oldNamed && newNamed)
        for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
            const auto componentType = static_cast<ComponentType>(t);
            // Only what the old named blueprint had and the new one lacks is removed. A component
            // in neither, such as one added in play, stays on the unit.
            if (!oldNamed->hasComponent(componentType) || newNamed->hasComponent(componentType))
                continue;
            // Must come before the removal, because the ids of the children are stored in that
            // component.
            if (componentType == ComponentType::ChildLinks)
                destroyLinkedChildren(entities, entity);
            entities.removeComponent(entity, componentType);
        }

    entities.setBlueprint(entity, &target);
    if (static_cast<uint32_t>(type) >= static_cast<uint32_t>(MorphType::COUNT))
        logger_log(kWarning, "Unknown MorphType %d", static_cast<int>(type));
    else if (auto* morphable = entities.get<components::MorphableComponent>(entity))
        morphable->morphTypesDone.insert(type);
}

// Swaps the child links and keeps as many children as it can: carried ones move to free slots, and
// permanent ones go to the nearest slot that wants their blueprint. Permanent children left over
// are destroyed, and the spawner is called at the end. With restore set, the replacement comes
// from the replay record and its slots may name children that no longer exist.
void MorphAction::relinkChildren(BehaviourContext& context, uint32_t entity,
    std::unique_ptr<components::ChildLinksComponent> replacement, const Blueprint* blueprint,
    bool restore) const
{
    state::EntityManager& entities = context.entities;
    const auto* old = entities.peek<components::ChildLinksComponent>(entity);
    if (!old) {
        entities.addComponent(std::move(replacement), entity);
        spawner_.spawnChildren(entity, state::SpawnType::MorphChild, blueprint);
        return;
    }
    // Permanent children with where they stood; carried ones (leaders, guns) by id.
    std::map<uint32_t, t2d::utils::Vec3> candidates;
    std::set<uint32_t> carried;
    // Ids and positions are taken from the old layout now, because old is destroyed when the
    // component is removed below.
    for (const components::ChildLink& link : old->links) {
        if (link.entity == kNoMorphEntity || !entities.exists(link.entity))
            continue;
        if (link.permanent)
            candidates.emplace(link.entity, components::formationSlotPosition(*old, link.a));
        else
            carried.insert(link.entity);
    }
    // Without a layout on both sides, positions cannot be compared, so permanent children are not
    // matched and all of them are destroyed at the end.
    const bool bothLaidOut = old->formationLayout && replacement->formationLayout;
    const uint32_t oldLeader = old->leader;
    entities.removeComponent(entity, ComponentType::ChildLinks);
    entities.addComponent(std::move(replacement), entity);
    auto* links = entities.get<components::ChildLinksComponent>(entity);
    const Blueprint* named = blueprint ? blueprint->getNamedBlueprint() : nullptr;
    // A variant that names no children of its own takes its base's, as the spawner does.
    if (named && named->getChildren().empty() && named->getBase() && !named->getBase()->getChildren().empty())
        named = named->getBase();

    for (size_t index = 0; links && index < links->links.size(); ++index) {
        components::ChildLink& slot = links->links[index];
        // Carried units fill the non-permanent slots in order of id, lowest first, whatever slot
        // they had before.
        if (!slot.permanent) {
            // A carried unit rides on whatever the layout: dropping it here would
            // leave it linked to a parent that no longer carries it.
            slot.entity = carried.empty() ? kNoMorphEntity : *carried.begin();
            if (!carried.empty())
                carried.erase(carried.begin());
            continue;
        }
        // In an ordinary morph a slot that already holds a living entity is left alone. In a
        // restore it is matched anew, as the recorded id may be out of date.
        if (!bothLaidOut || !named || (!restore && entities.exists(slot.entity)))
            continue;
        // The blueprint's children are keyed by slot index, and a slot without an entry is
        // skipped.
        const auto wanted = named->getChildren().find(static_cast<int>(index));
        if (wanted == named->getChildren().end())
            continue;
        const Blueprint* wantedBlueprint = blueprints_.get(wanted->second, true);
        const t2d::utils::Vec3 place = components::formationSlotPosition(*links, slot.a);
        uint32_t best = kNoMorphEntity;
        float bestDistance = 0.0f;
        // Takes the nearest child of the wanted blueprint, so figures move as little as possible.
        // For a slot at x = 0 and children at x = 1 and x = 3 the squares are 1 and 9, and the
        // first is chosen. On a tie the lower id stays, since the map is ordered and only a
        // smaller distance replaces it.
        for (const auto& [child, position] : candidates) {
            const Blueprint* childBlueprint = entities.getBlueprint(child);
            if (!wantedBlueprint || childBlueprint != wantedBlueprint->getNamedBlueprint())
                continue;
            const float distance = squaredDistance(position, place);
            if (best == kNoMorphEntity || distance < bestDistance) {
                best = child;
                bestDistance = distance;
            }
        }
        if (best == kNoMorphEntity) {
            // The recorded id is not among the children still available, so it must not stay in
            // the slot.
            if (restore)
                slot.entity = kNoMorphEntity;
            continue;
        }
        // Taken out so that no second slot gets the same child and the clean-up below does not
        // destroy it.
        candidates.erase(best);
        // The record may name this child in a different slot; clearing that one keeps each child
        // in a single place.
        if (restore)
            for (components::ChildLink& other : links->links)
                if (&other != &slot && other.entity == best)
                    other.entity = kNoMorphEntity;
        slot.entity = best;
    }
    if (links) {
        // The joined leader stays joined while it still rides in a slot.
        auto rides = [links](uint32_t child) {
            return child != kNoMorphEntity
                && std::any_of(links->links.begin(), links->links.end(),
                    [child](const components::ChildLink& link) { return link.entity == child; });
        };
        // The leader from before the swap has priority. Failing that, the one named in the new
        // component stays if he rides in a slot, and otherwise there is none.
        if (rides(oldLeader))
            links->leader = oldLeader;
        else if (!rides(links->leader))
            links->leader = kNoMorphEntity;
    }
    // What is still here found no slot in the new form.
    for (const auto& [child, position] : candidates)
        if (entities.exists(child))
            entities.destroyEntity(child, state::RemovalReason::Absorbed);
    // Comes last, so the spawner sees which slots are already filled.
    spawner_.spawnChildren(entity, state::SpawnType::MorphChild, blueprint);
}

// Puts the recorded components back and so undoes the morphs since the record was made. Position,
// facing, movement and the state of the behaviour tree follow the present instead. The record is
// used up in the process and can serve only once.
void MorphAction::restorePreMorphState(BehaviourContext& context, uint32_t entity) const
{
    state::EntityManager& entities = context.entities;
    components::DraftEntity& recorded = replay_.getLastMorphComponents();
    const Blueprint* blueprint = replay_.getLastMorphBlueprint();
    bool spawnAfter = false;

    for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
        const auto type = static_cast<ComponentType>(t);
        // Moves the component out of the record; copy is null when the unit had none of this type.
        std::unique_ptr<components::Component> copy = std::move(recorded.slots[t]);
        switch (type) {
        case ComponentType::Position:
        case ComponentType::Facing:
            // The unit stays where and as it stands now.
            if (copy && !entities.peekComponent(entity, type))
                entities.addComponent(std::move(copy), entity);
            continue;
        // The recorded component returns with the present movement state, so undoing a morph does
        // not give back a move made since.
        case ComponentType::Mobility:
            if (copy) {
                const auto* now = entities.peek<components::MobilityComponent>(entity);
                static_cast<components::MobilityComponent&>(*copy).movedThisTurn
                    = now ? now->movedThisTurn : components::MovedThisTurn::No;
                replaceComponent(entities, entity, std::move(copy));
            } else
                entities.removeComponent(entity, type);
            continue;
        case ComponentType::BehaviourTree:
            // If no tree was recorded, the present one stays, unlike the other types, which are
            // removed in that case.
            if (copy)
                installTree(context, entity,
                    std::unique_ptr<components::BehaviourTreeComponent>(
                        static_cast<components::BehaviourTreeComponent*>(copy.release())));
            continue;
        // Three cases: links only in the record are added and their children spawned later, links
        // on both sides are matched up, and links only on the unit go together with their
        // children.
        case ComponentType::ChildLinks:
            if (copy && !entities.peekComponent(entity, type)) {
                entities.addComponent(std::move(copy), entity);
                // Spawning waits until the loop is over, so that the parent's other components are
                // back in place first.
                spawnAfter = true;
            } else if (copy)
                relinkChildren(context, entity,
                    std::unique_ptr<components::ChildLinksComponent>(
                        static_cast<components::ChildLinksComponent*>(copy.release())),
                    blueprint, true);
            else if (entities.peekComponent(entity, type)) {
                destroyLinkedChildren(entities, entity);
                entities.removeComponent(entity, type);
            }
            continue;
        default:
            break;
        }
        // For the remaining types the unit ends up with what was recorded: hit and morale points
        // return to their old values, and a component gained since is removed.
        if (copy)
            replaceComponent(entities, entity, std::move(copy));
        else
            entities.removeComponent(entity, type);
    }
    if (spawnAfter)
        spawner_.spawnChildren(entity, state::SpawnType::MorphChild, blueprint);
    entities.setBlueprint(entity, blueprint);
    // Its components have been moved out, so the record must not be matched by a later morph. The
    // blueprint pointer was read at the top, before this call.
    replay_.clearLastMorph();
    logger_log(kMorphInfo, "Restored %u to its pre-morph state (blueprint '%s')", entity,
        blueprint ? blueprint->getName().c_str() : "");
}

} // namespace behaviours
