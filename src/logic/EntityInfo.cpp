#include "logic/EntityInfo.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/DraftEntity.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "logic/AnimationTimings.h"
#include "logic/AttachedChildren.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "orders/PossibleRangedAttacks.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "systems/ReplaySystem.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace logic
{

using components::ComponentType;
using components::MorphType;
using components::NapoleonicFormation;
using scripting::EventId;
using staticmodel::NapoleonicTroopType;

namespace
{

constexpr size_t kMorphCycleLimit = 100;
constexpr int kEffectiveMorphTypeLimit = 32;
constexpr const char* kLeaderSuffix = "-leader";
constexpr const char* kArtillerySuffix = "-artillery";
constexpr const char* kLeaderArtillerySuffix = "-leader-artillery";
// A model without a standing animation turns in twelfths of a circle.
constexpr float kDefaultTurnAngleStep = 0.5235988f;
// A model with standing frames turns 3 x 2pi / its frame count radians a second:
// the more facings it shows, the slower it turns.
constexpr float kStandingTurnsPerFrame = 3.0f * 6.2831855f;
// A unit drawn as a symbol turns in thirds of a circle.
constexpr float kSymbolTurnAngleStep = 2.0943952f;
constexpr unsigned kWarning = 2;

bool endsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string withoutSuffix(const std::string& text, std::string_view suffix)
{
    return text.substr(0, text.size() - suffix.size());
}

std::string nameOf(t2d::utils::InternedString name)
{
    return name ? std::string(t2d::utils::internedCString(name)) : std::string();
}

template <class T> const T* blueprintComponent(const components::Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}

// Merge kinds: the limit a unit's troop type is merged under.
enum class MergeKind { None, Infantry, Cavalry, Artillery };

MergeKind mergeKindOf(NapoleonicTroopType type)
{
    switch (type) {
    case NapoleonicTroopType::Infantry:
        return MergeKind::Infantry;
    case NapoleonicTroopType::ArmouredCavalry:
    case NapoleonicTroopType::HeavyCavalry:
    case NapoleonicTroopType::Lancers:
    case NapoleonicTroopType::LightCavalry:
        return MergeKind::Cavalry;
    case NapoleonicTroopType::Artillery:
        return MergeKind::Artillery;
    default:
        return MergeKind::None;
    }
}

int32_t mergeLimit(const staticmodel::Mod& mod, MergeKind kind)
{
    switch (kind) {
    case MergeKind::Infantry:
        return mod.getMaxMergeHPInfantry();
    case MergeKind::Cavalry:
        return mod.getMaxMergeHPCavalry();
    case MergeKind::Artillery:
        return mod.getMaxMergeHPArtillery();
    default:
        return 0;
    }
}

constexpr uint64_t kMergeMask
    = components::componentMask(ComponentType::Position, ComponentType::Allegiance, ComponentType::Mobility,
        ComponentType::HitPoints, ComponentType::ChildLinks, ComponentType::NapoleonicDefence);

// The nearest named blueprint, then up to two bases above it.
const components::Blueprint* mergeRoot(const components::Blueprint* blueprint)
{
    const components::Blueprint* root = blueprint ? blueprint->getNamedBlueprint() : nullptr;
    for (int i = 0; root && i < 2 && root->getBase(); ++i)
        root = root->getBase();
    return root;
}

// The same weapon specifications in the same order.
bool sameWeapons(const components::RangedWeaponComponent* a, const components::RangedWeaponComponent* b)
{
    const size_t count = a ? a->links.size() : 0;
    if (count != (b ? b->links.size() : 0))
        return false;
    for (size_t i = 0; i < count; ++i)
        if (a->links[i].weaponSpec != b->links[i].weaponSpec)
            return false;
    return true;
}

size_t weaponEntries(const components::RangedWeaponComponent* weapons)
{
    return weapons ? weapons->links.size() : 0;
}

components::TroopQuality qualityOf(const components::QualityComponent* quality)
{
    return quality ? quality->quality : components::TroopQuality::Average;
}

} // namespace

EntityInfo::EntityInfo(state::EntityManager& entities, systems::ReplaySystem& replay, CombatInfo& combat,
    PositionInfo& positions, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
    scripting::EventManager& events, VisionInfo& vision)
    : entities_(entities)
    , replay_(replay)
    , combat_(combat)
    , positions_(positions)
    , mod_(mod)
    , blueprints_(blueprints)
    , events_(events)
    , vision_(vision)
{
    events_.subscribe(EventId::EntitySpawned, this, [this](unsigned entity, unsigned) { forget(entity); });
    events_.subscribe(EventId::EntityDestroyed, this, [this](unsigned entity, unsigned) { forget(entity); });
    events_.subscribe(EventId::EntityRemoved, this, [this](unsigned entity) { forget(entity); });
    events_.subscribe(EventId::Morph, this, [this](unsigned entity) { forget(entity); });
}

EntityInfo::~EntityInfo()
{
    events_.unsubscribe(EventId::EntitySpawned, this);
    events_.unsubscribe(EventId::EntityDestroyed, this);
    events_.unsubscribe(EventId::EntityRemoved, this);
    events_.unsubscribe(EventId::Morph, this);
}

void EntityInfo::setWorld(const staticmodel::World& world)
{
    world_ = &world;
    morphTypes_.clear();
}

void EntityInfo::clearWorld()
{
    world_ = nullptr;
    morphTypes_.clear();
}

// ---------------------------------------------------------------- turn activity

void EntityInfo::setCombatFactory(
    gamerules::CombatFactory& combatFactory, systems::OffMapEntitySystem& offMap)
{
    if (combatFactory_)
        return;
    combatFactory_ = &combatFactory;
    offMap_ = &offMap;
}

bool EntityInfo::hasPossibleRangedAttack(uint32_t entity) const
{
    // Without the factory or a world no attack can be judged.
    if (!combatFactory_ || !offMap_ || !world_)
        return false;
    const orders::RangedAttackContext context { entities_, mod_, *world_, *combatFactory_, combat_, *this,
        positions_, replay_, *offMap_, vision_ };
    std::vector<std::shared_ptr<orders::PossibleOrder>> attacks;
    orders::addPossibleRangedAttacks(entity, context, attacks);
    return !attacks.empty();
}

int32_t EntityInfo::getTurnActivityState(uint32_t entity) const
{
    const auto* tree = entities_.get<components::BehaviourTreeComponent>(entity);
    if (!tree || tree->ordersDisabled)
        return kDone;
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    const bool moved = mobility && mobility->movedThisTurn != components::MovedThisTurn::No;
    std::vector<RangedWeaponComponentRef> weapons;
    combat_.getOperationalRangedWeaponComponents(entity, weapons);
    bool anyFired = false;
    bool allFired = !weapons.empty();
    for (const RangedWeaponComponentRef& ref : weapons)
        for (const components::RangedWeaponLink& link : ref.component->links) {
            anyFired = anyFired || link.fired;
            allFired = allFired && link.fired;
        }
    if (entities_.get<components::MorphableComponent>(entity)) {
        const bool acted = moved || replay_.getLastMorphEntity() == entity || anyFired;
        if (!acted)
            return kNotActed;
        return allFired ? kDone : kActedCanFire;
    }
    if ((moved || anyFired) && !allFired) {
        if (weapons.empty())
            return kActedCanFire;
        return hasPossibleRangedAttack(entity) ? kActedCanFire : kDone;
    }
    return moved || anyFired ? kDone : kNotActed;
}

bool EntityInfo::hasActedThisTurn(uint32_t entity) const
{
    const auto* tree = entities_.get<components::BehaviourTreeComponent>(entity);
    if (!tree || tree->ordersDisabled)
        return false;
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    if (mobility && mobility->movedThisTurn != components::MovedThisTurn::No)
        return true;
    if (replay_.getLastMorphEntity() == entity && entities_.get<components::MorphableComponent>(entity))
        return true;
    if (replay_.getLastRotatedEntity() == entity && entities_.get<components::FacingComponent>(entity))
        return true;
    return combat_.hasAnyWeaponFired(entity);
}

bool EntityInfo::hasMorphedThisTurn(uint32_t entity) const
{
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    if (!morphable)
        return false;
    for (MorphType type : morphable->morphTypesDone)
        if (type != MorphType::MergeUnmerge && type != MorphType::Scripting)
            return true;
    return false;
}

bool EntityInfo::canMakeBombingRuns(uint32_t entity) const
{
    const auto* tree = entities_.get<components::BehaviourTreeComponent>(entity);
    return tree && hasNodeType(tree->tree, behaviours::NodeType::BombingRun);
}

bool EntityInfo::belongsToPhasingSide(uint32_t entity) const
{
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (!allegiance || counters.empty())
        return false;
    return allegiance->side
        == static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
}

// ---------------------------------------------------------------- morphs and variants

const components::Blueprint* EntityInfo::blueprintNamed(const std::string& name) const
{
    return name.empty() ? nullptr : blueprints_.get(name, false);
}

template <class F> void EntityInfo::walkMorphCycle(uint32_t entity, F f) const
{
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    if (!morphable || morphable->morphLock == components::MorphLock::Locked)
        return;
    const components::Blueprint* start = blueprintNamed(nameOf(morphable->blueprint));
    if (!start || f(start))
        return;
    const components::Blueprint* current = start;
    for (size_t steps = 0;; ++steps) {
        const auto* next = blueprintComponent<components::MorphableComponent>(*current);
        const components::Blueprint* following = next ? blueprintNamed(nameOf(next->blueprint)) : nullptr;
        if (!following || following == start)
            return;
        if (steps == kMorphCycleLimit) {
            // A chain that never comes back to its start (or loops past it) is a
            // mistake in the mod's data; the walk must still end.
            logger_log(kWarning,
                "Possible morph blueprint mismatch. Start blueprint '%s'. Current blueprint '%s'.",
                start->getName().c_str(), current->getName().c_str());
            return;
        }
        if (f(following))
            return;
        current = following;
    }
}

std::vector<const components::Blueprint*> EntityInfo::getMorphBlueprints(uint32_t entity) const
{
    std::vector<const components::Blueprint*> cycle;
    walkMorphCycle(entity, [&](const components::Blueprint* blueprint) {
        cycle.push_back(blueprint);
        return false;
    });
    return cycle;
}

const components::Blueprint* EntityInfo::findMorphBlueprintWithFormation(
    uint32_t entity, NapoleonicFormation formation) const
{
    const components::Blueprint* found = nullptr;
    walkMorphCycle(entity, [&](const components::Blueprint* blueprint) {
        const auto* defence = blueprintComponent<components::NapoleonicDefenceComponent>(*blueprint);
        if (defence && defence->formation == formation)
            found = blueprint;
        return found != nullptr;
    });
    return found;
}

bool EntityInfo::morphCycleHasFormation(uint32_t entity, NapoleonicFormation formation) const
{
    return findMorphBlueprintWithFormation(entity, formation) != nullptr;
}

MorphType EntityInfo::getEffectiveMorphType(uint32_t entity)
{
    const auto cached = morphTypes_.find(entity);
    if (cached != morphTypes_.end())
        return cached->second;
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    MorphType type = MorphType::Formation;
    if (morphable && morphable->morphType != MorphType::Formation) {
        type = morphable->morphType;
    } else if (morphable) {
        const components::Blueprint* start = blueprintNamed(nameOf(morphable->blueprint));
        const components::Blueprint* current = start;
        for (int step = 0; current && step < kEffectiveMorphTypeLimit; ++step) {
            const auto* next = blueprintComponent<components::MorphableComponent>(*current);
            if (!next)
                break;
            if (next->morphType != MorphType::Formation) {
                type = next->morphType;
                break;
            }
            current = blueprintNamed(nameOf(next->blueprint));
            if (current == start)
                break;
        }
    }
    morphTypes_[entity] = type;
    return type;
}

std::string EntityInfo::currentBlueprintName(uint32_t entity) const
{
    const components::Blueprint* blueprint = entities_.getBlueprint(entity);
    return blueprint ? blueprint->getName() : std::string();
}

const components::Blueprint* EntityInfo::getLeaderVariantBlueprint(uint32_t entity) const
{
    const std::string name = currentBlueprintName(entity);
    if (name.empty())
        return nullptr;
    if (endsWith(name, kArtillerySuffix))
        return blueprintNamed(withoutSuffix(name, kArtillerySuffix) + kLeaderArtillerySuffix);
    if (!endsWith(name, kLeaderSuffix))
        return blueprintNamed(name + kLeaderSuffix);
    return nullptr;
}

const components::Blueprint* EntityInfo::getNonLeaderVariantBlueprint(uint32_t entity) const
{
    const std::string name = currentBlueprintName(entity);
    if (endsWith(name, kLeaderSuffix))
        return blueprintNamed(withoutSuffix(name, kLeaderSuffix));
    if (endsWith(name, kLeaderArtillerySuffix))
        return blueprintNamed(withoutSuffix(name, kLeaderArtillerySuffix) + kArtillerySuffix);
    return nullptr;
}

const components::Blueprint* EntityInfo::getArtilleryVariantBlueprint(uint32_t entity) const
{
    const std::string name = currentBlueprintName(entity);
    return name.empty() ? nullptr : blueprintNamed(name + kArtillerySuffix);
}

const components::Blueprint* EntityInfo::getNonArtilleryVariantBlueprint(uint32_t entity) const
{
    const std::string name = currentBlueprintName(entity);
    return endsWith(name, kArtillerySuffix) ? blueprintNamed(withoutSuffix(name, kArtillerySuffix)) : nullptr;
}

const components::Blueprint* EntityInfo::getVariantBlueprint(
    const components::Blueprint& blueprint, bool leader, bool artillery) const
{
    std::string name = blueprint.getName();
    if (leader)
        name += kLeaderSuffix;
    if (artillery)
        name += kArtillerySuffix;
    return blueprintNamed(name);
}

const components::Blueprint* EntityInfo::getDefaultVariantBlueprint(
    const components::Blueprint& blueprint) const
{
    std::vector<std::string> variants;
    blueprints_.getVariants(blueprint, variants);
    for (const std::string& name : variants) {
        const components::Blueprint* variant = blueprintNamed(name);
        if (!variant)
            continue;
        const auto* morphable = blueprintComponent<components::MorphableComponent>(*variant);
        if (morphable && morphable->dv)
            return variant;
    }
    return nullptr;
}

bool EntityInfo::anyEntityHasArtilleryVariant() const
{
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Morphable)) {
        if (!entities_.hasComponents(
                id, components::componentMask(ComponentType::Position, ComponentType::ChildLinks)))
            continue;
        if (getArtilleryVariantBlueprint(id))
            return true;
    }
    return false;
}

bool EntityInfo::isLimberedArtillery(uint32_t entity) const
{
    const auto* defence = entities_.get<components::NapoleonicDefenceComponent>(entity);
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    if (!defence || !morphable || defence->formation != NapoleonicFormation::Vehicle)
        return false;
    const components::Blueprint* next = blueprintNamed(nameOf(morphable->blueprint));
    const auto* nextDefence = next ? blueprintComponent<components::NapoleonicDefenceComponent>(*next) : nullptr;
    return nextDefence && nextDefence->formation == NapoleonicFormation::Artillery;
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
    if (entity == state::kNoEntity)
        return "(no entity)";
    if (!entities_.exists(entity))
        return std::to_string(entity) + " (nonexistent entity)";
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
    bool attached = false;
    for (const components::ChildLink& link : links->links)
        if (link.entity == entity)
            attached = link.permanent;
    return attached ? parent->parent : entity;
}

bool EntityInfo::isCarriedByAirborneTransport(uint32_t entity) const
{
    const uint32_t unit = getAttachedParentOrSelf(entity);
    const auto* parent = entities_.get<components::ParentLinkComponent>(unit);
    if (!parent || parent->parent == state::kNoEntity)
        return false;
    const uint32_t carrier = parent->parent;
    const bool carried
        = forEachCarriedChild(entities_, carrier, [&](uint32_t child, int32_t) { return child == unit; });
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
    return mod_.usesActionPoints() && links && links->leader != state::kNoEntity;
}

bool EntityInfo::carriesLeader(uint32_t entity) const
{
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

// ---------------------------------------------------------------- troops and morale

int32_t EntityInfo::troopCategoryOf(
    const components::Component* napoleonic, const components::Component* ancient) const
{
    if (napoleonic) {
        const auto& defence = static_cast<const components::NapoleonicDefenceComponent&>(*napoleonic);
        if (defence.formation == NapoleonicFormation::Artillery)
            return kTroopArtillery;
        switch (mergeKindOf(defence.troopType)) {
        case MergeKind::Infantry:
            return kTroopInfantry;
        case MergeKind::Cavalry:
            return kTroopCavalry;
        default:
            return kTroopOther;
        }
    }
    if (ancient) {
        using staticmodel::AncientTroopType;
        const auto type = static_cast<const components::AncientDefenceComponent&>(*ancient).troopType;
        if (type == AncientTroopType::Artillery)
            return kTroopArtillery;
        const staticmodel::AncientTroop* troop
            = mod_.getAncientTroopList().getTroop(static_cast<int32_t>(type));
        if (troop && troop->isFoot())
            return kTroopInfantry;
        switch (type) {
        case AncientTroopType::LightCavalry:
        case AncientTroopType::MediumCavalry:
        case AncientTroopType::HeavyCavalry:
        case AncientTroopType::LightChariots:
        case AncientTroopType::HeavyChariots:
        case AncientTroopType::Beast:
        case AncientTroopType::Monster:
            return kTroopCavalry;
        default:
            return kTroopOther;
        }
    }
    return kTroopOther;
}

int32_t EntityInfo::getTroopCategory(uint32_t entity) const
{
    return troopCategoryOf(entities_.getComponent(entity, ComponentType::NapoleonicDefence),
        entities_.getComponent(entity, ComponentType::AncientDefence));
}

int32_t EntityInfo::getTroopCategoryOfComponents(const components::DraftEntity& components) const
{
    return troopCategoryOf(
        components[ComponentType::NapoleonicDefence].get(), components[ComponentType::AncientDefence].get());
}

bool EntityInfo::isMoraleBlocked(uint32_t entity) const
{
    const auto* morale = entities_.get<components::MoralePointsComponent>(entity);
    return morale && morale->rallied;
}

bool EntityInfo::hasNoMoralePoints(uint32_t entity) const
{
    const auto* morale = entities_.get<components::MoralePointsComponent>(entity);
    return morale && morale->current == 0 && morale->full == 1 && !mod_.usesActionPoints();
}

// ---------------------------------------------------------------- merging

bool EntityInfo::isBelowMergeStrength(uint32_t entity) const
{
    if (!entities_.hasComponents(entity, kMergeMask))
        return false;
    const auto* defence = entities_.get<components::NapoleonicDefenceComponent>(entity);
    const MergeKind kind = mergeKindOf(defence->troopType);
    return kind != MergeKind::None
        && entities_.get<components::HitPointsComponent>(entity)->current < mergeLimit(mod_, kind);
}

bool EntityInfo::canMerge(uint32_t a, uint32_t b) const
{
    if (!entities_.hasComponents(a, kMergeMask) || !entities_.hasComponents(b, kMergeMask))
        return false;
    const MergeKind kind = mergeKindOf(entities_.get<components::NapoleonicDefenceComponent>(b)->troopType);
    if (kind == MergeKind::None
        || mergeKindOf(entities_.get<components::NapoleonicDefenceComponent>(a)->troopType) != kind)
        return false;
    if (entities_.get<components::HitPointsComponent>(a)->current
            + entities_.get<components::HitPointsComponent>(b)->current
        > mergeLimit(mod_, kind))
        return false;
    const auto* weaponsA = entities_.get<components::RangedWeaponComponent>(a);
    const auto* weaponsB = entities_.get<components::RangedWeaponComponent>(b);
    if (weaponEntries(weaponsA) != weaponEntries(weaponsB))
        return false;
    const auto* sideA = entities_.get<components::AllegianceComponent>(a);
    const auto* sideB = entities_.get<components::AllegianceComponent>(b);
    if (sideA->side != sideB->side || sideA->nation != sideB->nation)
        return false;
    if ((carriesLeader(a) && carriesLeader(b)) || (carriesArtillery(a) && carriesArtillery(b)))
        return false;
    for (uint32_t id : { a, b }) {
        const auto* quality = entities_.get<components::QualityComponent>(id);
        if ((quality && quality->leader) || hasNoMoralePoints(id))
            return false;
    }
    return sameWeapons(weaponsA, weaponsB);
}

bool EntityInfo::canMergeWith(const MergeDescription& description, uint32_t c) const
{
    const components::Blueprint* ownRoot = mergeRoot(description.blueprint);
    const components::Blueprint* otherRoot = mergeRoot(entities_.getBlueprint(c));
    if (ownRoot && otherRoot && ownRoot->getName() != otherRoot->getName())
        return false;
    if (description.troopCategory != getTroopCategory(c))
        return false;
    if (!entities_.hasComponents(c, kMergeMask))
        return false;
    const MergeKind kind = description.troopCategory == kTroopArtillery ? MergeKind::Artillery
        : description.troopCategory == kTroopCavalry                    ? MergeKind::Cavalry
        : description.troopCategory == kTroopInfantry                   ? MergeKind::Infantry
                                                                        : MergeKind::None;
    if (description.strength + entities_.get<components::HitPointsComponent>(c)->current
        > mergeLimit(mod_, kind))
        return false;
    const auto* weapons = entities_.get<components::RangedWeaponComponent>(c);
    if (weaponEntries(description.rangedWeapon) != weaponEntries(weapons))
        return false;
    const auto* allegiance = entities_.get<components::AllegianceComponent>(c);
    if (allegiance->side != description.side || allegiance->nation != description.army)
        return false;
    bool describedCarriesLeader = false;
    bool describedCarriesArtillery = false;
    if (description.childLinks)
        for (const components::ChildLink& link : description.childLinks->links) {
            if (link.permanent || link.entity == state::kNoEntity)
                continue;
            const auto* quality = entities_.get<components::QualityComponent>(link.entity);
            describedCarriesLeader = describedCarriesLeader || (quality && quality->leader);
            describedCarriesArtillery
                = describedCarriesArtillery || getTroopCategory(link.entity) == kTroopArtillery;
        }
    if (describedCarriesLeader && carriesLeader(c))
        return false;
    if ((description.quality && description.quality->leader)
        || (describedCarriesArtillery && carriesArtillery(c)))
        return false;
    const auto* quality = entities_.get<components::QualityComponent>(c);
    if ((quality && quality->leader) || description.noMorale || hasNoMoralePoints(c))
        return false;
    if (!sameWeapons(description.rangedWeapon, weapons))
        return false;
    return qualityOf(description.quality) == qualityOf(quality);
}

// ---------------------------------------------------------------- presentation timings

float EntityInfo::getTurnAngleStep(uint32_t entity) const
{
    if (entities_.get<components::SymbolDrawComponent>(entity))
        return kSymbolTurnAngleStep;
    uint32_t modelled = entities_.get<components::ModelDrawComponent>(entity) ? entity : state::kNoEntity;
    if (modelled == state::kNoEntity)
        forEachAttachedChild(entities_, entity, [&](uint32_t child, int32_t) {
            if (!entities_.get<components::ModelDrawComponent>(child))
                return false;
            modelled = child;
            return true;
        });
    if (modelled == state::kNoEntity)
        return 0.0f;
    // Turn rates enter the state hash: the frame count comes from the art
    // catalogue, never from loaded frames, so a headless game turns alike.
    const int frames = getStandingFrameCount(modelled);
    if (frames <= 0)
        return kDefaultTurnAngleStep;
    return kStandingTurnsPerFrame / static_cast<float>(frames);
}

int EntityInfo::getStandingFrameCount(uint32_t entity) const
{
    return animationTimings_ ? animationTimings_->getStandingFrameCount(entity) : 0;
}

float EntityInfo::getAnimationDuration(uint32_t entity, int32_t animationType, float& eventTime) const
{
    eventTime = 0.0f;
    return animationTimings_ ? animationTimings_->getAnimationDuration(entity, animationType, eventTime)
                             : 0.0f;
}

// ---------------------------------------------------------------- sides

bool EntityInfo::sideHasCountedUnitsOnMap(uint32_t side) const
{
    constexpr uint64_t kCounted = components::componentMask(
        ComponentType::BehaviourTree, ComponentType::HitPoints, ComponentType::Vision);
    bool anyOnMap = false;
    bool anyObserver = false;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        if (static_cast<const components::AllegianceComponent&>(*component).side != side
            || !entities_.hasComponents(id, kCounted) || !positions_.getHex(id))
            continue;
        anyOnMap = true;
        anyObserver = anyObserver || entities_.get<components::VisionComponent>(id)->observer;
    }
    return anyOnMap && (!mod_.indirectFireRequiresObserver() || anyObserver);
}

float EntityInfo::getSideLossesCount(uint32_t side) const
{
    const auto* record = entities_.get<components::SideComponent>(side);
    if (!record)
        return 0.0f;
    float count = static_cast<float>(record->lossesCount);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        if (static_cast<const components::AllegianceComponent&>(*component).side != side)
            continue;
        const auto* hitPoints = entities_.get<components::HitPointsComponent>(id);
        const auto* morale = entities_.get<components::MoralePointsComponent>(id);
        const auto* points = entities_.get<components::VictoryPointsComponent>(id);
        if (!hitPoints || !morale || !points || hitPoints->current <= 0 || morale->current != 0
            || morale->full != 1)
            continue;
        // Half a loss for each spent unit merged into it, and for itself.
        count = std::fmaf(static_cast<float>(points->mergedCount + 1), 0.5f, count);
    }
    return count;
}

float EntityInfo::getSideLossesVictoryPoints(uint32_t side) const
{
    const auto* record = entities_.get<components::SideComponent>(side);
    if (!record)
        return 0.0f;
    float points = static_cast<float>(record->lossesVictoryPoints);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        if (static_cast<const components::AllegianceComponent&>(*component).side != side)
            continue;
        const auto* hitPoints = entities_.get<components::HitPointsComponent>(id);
        const auto* morale = entities_.get<components::MoralePointsComponent>(id);
        const auto* victory = entities_.get<components::VictoryPointsComponent>(id);
        if (!hitPoints || !morale || !victory || hitPoints->current <= 0 || morale->current != 0
            || morale->full != 1)
            continue;
        points += victory->value * 0.5f;
    }
    return points;
}

int32_t EntityInfo::getSideInitialUnitCount(uint32_t side) const
{
    const auto* record = entities_.get<components::SideComponent>(side);
    if (!record)
        return 0;
    int32_t count = record->initialUnitCount;
    if (sideHasCountedUnitsOnMap(side))
        return count;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        const auto& allegiance = static_cast<const components::AllegianceComponent&>(*component);
        if (allegiance.side == side && !positions_.getHex(id) && !allegiance.uncounted
            && allegiance.inInitialCount)
            --count;
    }
    return count;
}

int32_t EntityInfo::getSideSpawnedUnitCount(uint32_t side) const
{
    const auto* record = entities_.get<components::SideComponent>(side);
    if (!record)
        return 0;
    int32_t count = record->spawnedUnitCount;
    if (sideHasCountedUnitsOnMap(side))
        return count;
    constexpr uint64_t kUnit
        = components::componentMask(ComponentType::BehaviourTree, ComponentType::HitPoints);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        const auto& allegiance = static_cast<const components::AllegianceComponent&>(*component);
        if (allegiance.side == side && !positions_.getHex(id) && !allegiance.uncounted
            && !allegiance.inInitialCount && entities_.hasComponents(id, kUnit))
            --count;
    }
    return count;
}

void EntityInfo::getSidesInTurnOrder(std::vector<uint32_t>& out) const
{
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return;
    const uint32_t first
        = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).firstSide;
    const size_t begin = out.size();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Side))
        out.push_back(id);
    const auto at = std::find(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end(), first);
    if (at != out.end())
        std::rotate(out.begin() + static_cast<std::ptrdiff_t>(begin), at, out.end());
}

} // namespace logic
