/*
 * Answers questions about a unit's weapons, ammunition, flanks and leaders by reading components.
 * The live weapon queries largely run through forEachComponent, which treats a unit and its
 * attached children as one. Ammunition is looked up in the inventory of the entity the caller
 * names, also for weapons its children carry, while the blueprint queries take weapon data from a
 * blueprint instead of the live unit. setEntityInfo and setCloseCombatReaction supply helpers
 * after construction; before that, morph states fall back to live weapons and close combat to a
 * fixed reaction. The leader and electronic warfare searches answer false while there is no world.
 */
#include "logic/CombatInfo.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ElectronicWarfareComponent.h"
#include "components/InventoryComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VisionComponent.h"
#include "logic/AttachedChildren.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Era.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/Translations.h"

namespace logic
{

using components::ComponentType;
using components::RangedWeaponComponent;

namespace
{

// Armour values closer than this count as equal.
constexpr float kArmourEpsilon = 1.1920929e-7f;

// A unit without this defence counts as standing in Line, so callers need no null case.
components::NapoleonicFormation formationOf(const components::NapoleonicDefenceComponent* defence)
{
    return defence ? defence->formation : components::NapoleonicFormation::Line;
}

// The cast is unchecked and relies on T::kType naming the same type as T. A null result passes
// through it unchanged.
template <class T> const T* componentOf(const components::Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}

// All matches whichever kind is asked for; otherwise the two must be equal, so Close does not
// answer for Ranged.
bool affects(components::AffectedByFlankAttacks value, components::AffectedByFlankAttacks kind)
{
    return value == kind || value == components::AffectedByFlankAttacks::All;
}

} // namespace

CombatInfo::CombatInfo(state::EntityManager& entities, components::BlueprintManager& blueprints,
    const staticmodel::Mod& mod, PositionInfo& positions)
    : entities_(entities)
    , blueprints_(blueprints)
    , mod_(mod)
    , positions_(positions)
{
}

void CombatInfo::setEntityInfo(EntityInfo& entityInfo)
{
    // The first call wins and later ones are ignored. Only the address is kept, so the object must
    // stay alive as long as it is used here.
    if (!entityInfo_)
        entityInfo_ = &entityInfo;
}

// Without a buff component nothing marks the weapon as destroyed, so the entity counts as
// operational. The test is made on the given entity alone: a destroyed child does not disable its
// parent or its siblings.
bool CombatInfo::isOperational(uint32_t entity) const
{
    const auto* buffs = entities_.get<components::BuffComponent>(entity);
    return !buffs || !buffs->hasBuff(static_cast<int32_t>(components::BuffType::WeaponDestroyed));
}

// Hands f the id and weapon component of the unit itself, then of its attached children in link
// order, and stops with true as soon as f returns true. Callers that gather everything return
// false from f. Entities without weapons are passed over, as are destroyed ones with
// operationalOnly, and neither ends the walk. Children of children are not visited.
template <class F> bool CombatInfo::forEachComponent(uint32_t entity, bool operationalOnly, F f) const
{
    auto visit = [&](uint32_t id) {
        auto* weapons = entities_.get<RangedWeaponComponent>(id);
        return weapons && (!operationalOnly || isOperational(id)) && f(id, *weapons);
    };
    if (visit(entity))
        return true;
    return forEachAttachedChild(entities_, entity, [&](uint32_t child, int32_t) { return visit(child); });
}

// Gives the unit's own component if it has one, otherwise that of the first attached child with
// weapons, otherwise null. Destroyed weapons count too.
RangedWeaponComponent* CombatInfo::getRangedWeaponComponent(uint32_t entity) const
{
    RangedWeaponComponent* found = nullptr;
    forEachComponent(entity, false, [&](uint32_t, RangedWeaponComponent& weapons) {
        found = &weapons;
        return true;
    });
    return found;
}

// Appends to out without clearing it, so the weapons of several units can be gathered in one list.
// The pointers lead to the live components.
void CombatInfo::getRangedWeaponComponents(uint32_t entity, std::vector<RangedWeaponComponentRef>& out) const
{
    forEachComponent(entity, false, [&](uint32_t id, RangedWeaponComponent& weapons) {
        out.push_back({ id, &weapons });
        return false;
    });
}

void CombatInfo::getOperationalRangedWeaponComponents(
    uint32_t entity, std::vector<RangedWeaponComponentRef>& out) const
{
    forEachComponent(entity, true, [&](uint32_t id, RangedWeaponComponent& weapons) {
        out.push_back({ id, &weapons });
        return false;
    });
}

// Counts links, not components, and includes destroyed ones: two links on the unit and one on a
// child give 3.
int32_t CombatInfo::getWeaponCount(uint32_t entity) const
{
    int32_t count = 0;
    forEachComponent(entity, false, [&](uint32_t, RangedWeaponComponent& weapons) {
        count += static_cast<int32_t>(weapons.links.size());
        return false;
    });
    return count;
}

int32_t CombatInfo::getWeaponGroupCount(uint32_t entity) const
{
    // Starting at -1 makes a unit without weapons answer 0. The result is the highest group number
    // plus one, so groups 0 and 2 give 3 although group 1 is empty: it is a loop bound, not a
    // tally.
    int32_t highest = -1;
    forEachComponent(entity, false, [&](uint32_t, RangedWeaponComponent& weapons) {
        for (const components::RangedWeaponLink& link : weapons.links)
            highest = std::max(highest, link.group);
        return false;
    });
    return highest + 1;
}

void CombatInfo::getWeaponsInGroup(uint32_t entity, std::vector<WeaponRef>& out, int32_t group) const
{
    forEachComponent(entity, false, [&](uint32_t id, RangedWeaponComponent& weapons) {
        // Destroyed weapons are listed with the flag set rather than left out, so the caller
        // decides what to do with them. The flag belongs to the whole component, hence one test
        // before the loop.
        const bool destroyed = !isOperational(id);
        for (size_t i = 0; i < weapons.links.size(); ++i)
            if (weapons.links[i].group == group)
                out.push_back({ id, &weapons, static_cast<int32_t>(i), destroyed });
        return false;
    });
}

void CombatInfo::getWeaponRefs(uint32_t entity, std::vector<WeaponRef>& out, bool childrenOnly) const
{
    forEachComponent(entity, false, [&](uint32_t id, RangedWeaponComponent& weapons) {
        // With childrenOnly the unit's own weapons are skipped; without it the children's are, so
        // false means the unit alone and not everything.
        if ((id == entity) == childrenOnly)
            return false;
        const bool destroyed = !isOperational(id);
        for (size_t i = 0; i < weapons.links.size(); ++i)
            out.push_back({ id, &weapons, static_cast<int32_t>(i), destroyed });
        return false;
    });
}

const staticmodel::RangedWeaponSpec* CombatInfo::getWeaponSpec(const WeaponRef& weapon) const
{
    // The index is checked against the list as it is now, so a reference taken before the list
    // shrank gives null instead of reading past the end.
    if (!weapon.component || weapon.index < 0
        || static_cast<size_t>(weapon.index) >= weapon.component->links.size())
        return nullptr;
    return weapon.component->links[static_cast<size_t>(weapon.index)].weaponSpec;
}

bool CombatInfo::hasWeaponFired(const WeaponRef& weapon) const
{
    // A reference that names no weapon counts as not fired.
    if (!weapon.component || weapon.index < 0
        || static_cast<size_t>(weapon.index) >= weapon.component->links.size())
        return false;
    return weapon.component->links[static_cast<size_t>(weapon.index)].fired;
}

bool CombatInfo::hasAnyWeaponFired(uint32_t entity) const
{
    return forEachComponent(entity, false, [](uint32_t, RangedWeaponComponent& weapons) {
        for (const components::RangedWeaponLink& link : weapons.links)
            if (link.fired)
                return true;
        return false;
    });
}

int32_t CombatInfo::getWeaponGroupOf(uint32_t entity, const staticmodel::RangedWeaponSpec* weapon) const
{
    // Group 0 is also the answer when the weapon is found nowhere, so a 0 does not prove that the
    // unit has it.
    int32_t group = 0;
    auto find = [&](const RangedWeaponComponent& weapons) {
        for (const components::RangedWeaponLink& link : weapons.links)
            if (link.weaponSpec == weapon) {
                group = link.group;
                return true;
            }
        return false;
    };
    if (forEachComponent(
            entity, false, [&](uint32_t, RangedWeaponComponent& weapons) { return find(weapons); }))
        return group;
    // The entity may itself be a child whose weapon sits on its parent. Only the parent's own
    // component is searched, not those of its other children.
    const auto* parent = entities_.get<components::ParentLinkComponent>(entity);
    if (parent && parent->parent != state::kNoEntity)
        if (const auto* weapons = entities_.get<RangedWeaponComponent>(parent->parent))
            find(*weapons);
    return group;
}

const staticmodel::RangedWeaponSpec* CombatInfo::getFirstWeaponSpec(uint32_t entity) const
{
    const staticmodel::RangedWeaponSpec* found = nullptr;
    forEachComponent(entity, false, [&](uint32_t, RangedWeaponComponent& weapons) {
        // Links without a spec are passed over, so the result may come from a later link or from a
        // child.
        for (const components::RangedWeaponLink& link : weapons.links)
            if (link.weaponSpec) {
                found = link.weaponSpec;
                return true;
            }
        return false;
    });
    return found;
}

bool CombatInfo::hasEffectiveRangedWeapon(uint32_t entity) const
{
    return forEachComponent(entity, false, [](uint32_t, RangedWeaponComponent& weapons) {
        for (const components::RangedWeaponLink& link : weapons.links)
            if (link.weaponSpec && link.weaponSpec->hasEffectiveAttack())
                return true;
        return false;
    });
}

bool CombatInfo::hasAirBombWeapon(uint32_t entity) const
{
    return forEachComponent(entity, false, [](uint32_t, RangedWeaponComponent& weapons) {
        // Only the first weapon of each component is looked at: a bomb in second place on the unit
        // does not count, while one in first place on a child does.
        return !weapons.links.empty() && weapons.links.front().weaponSpec
            && weapons.links.front().weaponSpec->isAirBomb();
    });
}

bool CombatInfo::hasAntiAircraftWeapon(uint32_t entity) const
{
    return forEachComponent(entity, false, [](uint32_t, RangedWeaponComponent& weapons) {
        for (const components::RangedWeaponLink& link : weapons.links) {
            const staticmodel::RangedWeaponSpec* spec = link.weaponSpec;
            if (spec
                && (spec->antiAircraftFixedWing() || spec->antiAircraftRotorcraft()
                    || spec->antiAircraftDroneFixedWing() || spec->antiAircraftDroneRotorcraft()))
                return true;
        }
        return false;
    });
}

bool CombatInfo::isTargetableWhileOffMap(uint32_t entity) const
{
    return forEachComponent(
        entity, false, [](uint32_t, RangedWeaponComponent& weapons) { return weapons.targetableOffMap; });
}

void CombatInfo::getRangedWeaponsByMorphState(uint32_t entity, std::vector<MorphStateWeapons>& out) const
{
    if (entityInfo_) {
        const std::vector<const components::Blueprint*> cycle = entityInfo_->getMorphBlueprints(entity);
        // Each form of the morph cycle adds entries under its own formation, so the list includes
        // weapons the unit carries only in another form. These entries hold the unit's id, even
        // for a child's weapons, and name the form's blueprint.
        for (const components::Blueprint* blueprint : cycle) {
            const auto formation
                = formationOf(componentOf<components::NapoleonicDefenceComponent>(*blueprint));
            if (const auto* weapons = componentOf<RangedWeaponComponent>(*blueprint))
                out.push_back({ formation, weapons, entity, blueprint });
            for (const auto& [index, childName] : blueprint->getChildren()) {
                const components::Blueprint* child = blueprints_.get(childName, false);
                if (!child)
                    continue;
                if (const auto* weapons = componentOf<RangedWeaponComponent>(*child))
                    out.push_back({ formation, weapons, entity, blueprint });
            }
        }
        // An empty cycle falls through to the live components below. A cycle whose forms have no
        // weapons does not, and adds nothing.
        if (!cycle.empty())
            return;
    }
    // These entries share the present formation and hold the id of the entity that carries the
    // weapon; the null blueprint tells them apart from the entries of a morph cycle.
    const auto formation = formationOf(entities_.get<components::NapoleonicDefenceComponent>(entity));
    if (const auto* weapons = entities_.get<RangedWeaponComponent>(entity))
        out.push_back({ formation, weapons, entity, nullptr });
    forEachAttachedChild(entities_, entity, [&](uint32_t child, int32_t) {
        if (const auto* weapons = entities_.get<RangedWeaponComponent>(child))
            out.push_back({ formation, weapons, child, nullptr });
        return false;
    });
}

// Pairs live entities with the weapons a blueprint gives them: ids and the destroyed state come
// from the unit, the weapon data from the blueprint.
void CombatInfo::getBlueprintRangedWeaponComponents(
    uint32_t entity, const components::Blueprint& blueprint, std::vector<RangedWeaponComponentRef>& out) const
{
    if (const auto* weapons = componentOf<RangedWeaponComponent>(blueprint))
        if (isOperational(entity))
            out.push_back({ entity, weapons });
    const auto& children = blueprint.getChildren();
    forEachAttachedChild(entities_, entity, [&](uint32_t child, int32_t position) {
        // The link position is the key into the blueprint's children: the child at position 2
        // takes the blueprint named under 2. A child whose position has no entry adds nothing.
        const auto named = children.find(position);
        if (named == children.end() || !isOperational(child))
            return false;
        if (const components::Blueprint* childBlueprint = blueprints_.get(named->second, false))
            if (const auto* weapons = componentOf<RangedWeaponComponent>(*childBlueprint))
                out.push_back({ child, weapons });
        return false;
    });
}

const RangedWeaponComponent* CombatInfo::getBlueprintRangedWeaponComponent(
    uint32_t entity, const components::Blueprint& blueprint) const
{
    // The blueprint's own weapons win over those of its children. Destroyed weapons are not
    // filtered out here, unlike in getBlueprintRangedWeaponComponents.
    if (const auto* weapons = componentOf<RangedWeaponComponent>(blueprint))
        return weapons;
    const RangedWeaponComponent* found = nullptr;
    const auto& children = blueprint.getChildren();
    forEachAttachedChild(entities_, entity, [&](uint32_t, int32_t position) {
        const auto named = children.find(position);
        if (named == children.end())
            return false;
        if (const components::Blueprint* childBlueprint = blueprints_.get(named->second, false))
            found = componentOf<RangedWeaponComponent>(*childBlueprint);
        return found != nullptr;
    });
    return found;
}

int32_t CombatInfo::ammoItem(
    uint32_t holder, const staticmodel::RangedWeaponSpec& weapon, bool& hasInventory) const
{
    const auto* inventory = entities_.get<components::InventoryComponent>(holder);
    // Both a missing inventory and one without an entry return 0; this flag is what tells them
    // apart.
    hasInventory = inventory != nullptr;
    if (!inventory)
        return 0;
    // Weapons with the same shared ammunition name draw on one count; the others are looked up
    // under their own name.
    const std::string& key = weapon.getSharedAmmo().empty() ? weapon.getName() : weapon.getSharedAmmo();
    const auto found = inventory->ammunition.find(key);
    return found == inventory->ammunition.end() ? 0 : found->second;
}

bool CombatInfo::checkAmmo(
    uint32_t entity, const staticmodel::RangedWeaponSpec& weapon, bool& outOfAmmo, bool& cannotFire) const
{
    outOfAmmo = false;
    cannotFire = false;
    // False means that the weapon's ammunition is not tracked, and both flags are then clear. A
    // shared ammunition name is enough for tracking, even with a maximum level of 0.
    if (weapon.getMaxAmmoLevel() <= 0 && weapon.getSharedAmmo().empty())
        return false;
    bool hasInventory = false;
    // A missing inventory counts as empty. A weapon that may fire without ammunition can therefore
    // be out of it and still not be barred from firing.
    outOfAmmo = ammoItem(entity, weapon, hasInventory) <= 0;
    cannotFire = outOfAmmo && weapon.noFireWithoutAmmo();
    return true;
}

// Returns whether an operational weapon with a maximum ammunition level above 0 was met. The flags
// tell whether such a weapon is spent and whether that stops it from firing.
bool CombatInfo::getAmmoState(uint32_t entity, bool& outOfAmmo, bool& cannotFire) const
{
    outOfAmmo = false;
    cannotFire = false;
    bool tracked = false;
    // ownEntries: a missing inventory also stops the unit's own weapons from firing;
    // for a child it only marks the ammunition as spent.
    auto scan = [&](const RangedWeaponComponent& weapons, bool ownEntries) {
        for (const components::RangedWeaponLink& link : weapons.links) {
            const staticmodel::RangedWeaponSpec* spec = link.weaponSpec;
            if (!spec || spec->getMaxAmmoLevel() <= 0)
                continue;
            tracked = true;
            bool hasInventory = false;
            // The inventory is the unit's, also when the weapon scanned belongs to a child.
            const int32_t left = ammoItem(entity, *spec, hasInventory);
            if (hasInventory && left > 0)
                continue;
            outOfAmmo = true;
            if ((hasInventory || ownEntries) && spec->noFireWithoutAmmo())
                cannotFire = true;
            // The scan of a component ends at its first spent weapon, so cannotFire is judged on
            // that one.
            return;
        }
    };
    if (const auto* own = entities_.get<RangedWeaponComponent>(entity); own && isOperational(entity))
        scan(*own, true);
    // A spent weapon of the unit itself settles the answer; the children are looked at only when
    // there is none.
    if (outOfAmmo)
        return tracked;
    forEachAttachedChild(entities_, entity, [&](uint32_t child, int32_t) {
        if (const auto* weapons = entities_.get<RangedWeaponComponent>(child);
            weapons && isOperational(child))
            scan(*weapons, false);
        // Going on after a spent weapon lets a later child still set cannotFire when an earlier
        // one has set only outOfAmmo.
        return false;
    });
    return tracked;
}

bool CombatInfo::hasUsableWeaponWhere(uint32_t entity, bool fullIndirectOnly) const
{
    return forEachComponent(entity, true, [&](uint32_t, RangedWeaponComponent& weapons) {
        for (const components::RangedWeaponLink& link : weapons.links) {
            const staticmodel::RangedWeaponSpec* spec = link.weaponSpec;
            if (!spec
                || (fullIndirectOnly
                    && spec->getIndirectFire() != staticmodel::IndirectFireType::OverEverything))
                continue;
            bool hasInventory = false;
            // A weapon that may fire without ammunition is usable whatever the inventory holds.
            // One that may not needs at least one round in the unit's inventory, and a missing
            // inventory counts as none.
            if (!spec->noFireWithoutAmmo() || ammoItem(entity, *spec, hasInventory) > 0)
                return true;
        }
        return false;
    });
}

bool CombatInfo::hasUsableWeapon(uint32_t entity) const
{
    return hasUsableWeaponWhere(entity, false);
}

bool CombatInfo::hasFullIndirectFireWeapon(uint32_t entity) const
{
    return hasUsableWeaponWhere(entity, true);
}

bool CombatInfo::hasCloseWeaponAttacked(uint32_t entity) const
{
    const auto* close = entities_.get<components::CloseWeaponComponent>(entity);
    return close && close->attacked;
}

bool CombatInfo::isMinefield(uint32_t entity) const
{
    const auto* close = entities_.get<components::CloseWeaponComponent>(entity);
    if (!close || !close->weaponSpec || !close->weaponSpec->isMinefield())
        return false;
    // A ranged weapon component on the unit or on an attached child rules the minefield out, even
    // if it is destroyed.
    return !getRangedWeaponComponent(entity);
}

bool CombatInfo::isAffectedByRangedFlankAttacks(uint32_t entity) const
{
    // The first defence found decides, in the order tank, Napoleonic, space. For tank and space
    // defences the front must be stronger than the flank: 5 against 3 is affected, 4 against 4 is
    // not.
    if (const auto* tank = entities_.get<components::TankDefenceComponent>(entity))
        return tank->frontArmour > tank->flankArmour + kArmourEpsilon;
    if (const auto* napoleonic = entities_.get<components::NapoleonicDefenceComponent>(entity))
        return affects(napoleonic->affectedByFlankAttacks, components::AffectedByFlankAttacks::Ranged);
    if (const auto* space = entities_.get<components::SpaceDefenceComponent>(entity))
        return space->frontArmour > space->flankArmour + kArmourEpsilon;
    return false;
}

bool CombatInfo::isAffectedByCloseFlankAttacks(uint32_t entity) const
{
    // A Napoleonic defence answers by its own setting. Failing that, having an ancient defence is
    // enough, and a unit with neither is not affected.
    if (const auto* napoleonic = entities_.get<components::NapoleonicDefenceComponent>(entity))
        return affects(napoleonic->affectedByFlankAttacks, components::AffectedByFlankAttacks::Close);
    return entities_.get<components::AncientDefenceComponent>(entity) != nullptr;
}

bool CombatInfo::hasFlankFlag(uint32_t entity) const
{
    // The first defence present answers, even when its flag is false, so the order matters for an
    // entity that has more than one.
    if (const auto* tank = entities_.get<components::TankDefenceComponent>(entity))
        return tank->tr;
    if (const auto* napoleonic = entities_.get<components::NapoleonicDefenceComponent>(entity))
        return napoleonic->tr;
    if (const auto* space = entities_.get<components::SpaceDefenceComponent>(entity))
        return space->tr;
    if (const auto* ancient = entities_.get<components::AncientDefenceComponent>(entity))
        return ancient->tr;
    return false;
}

bool CombatInfo::hasFoughtInCloseCombat(uint32_t entity) const
{
    if (const auto* napoleonic = entities_.get<components::NapoleonicDefenceComponent>(entity))
        return napoleonic->tc;
    if (const auto* ancient = entities_.get<components::AncientDefenceComponent>(entity))
        return ancient->tc;
    return false;
}

int32_t CombatInfo::getCloseCombatReaction(
    uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackerHex) const
{
    // Without a reaction function the defender stands, so this can be asked before one has been
    // set.
    return closeCombatReaction_ ? closeCombatReaction_(defender, attacker, attackerHex) : kReactionStands;
}

void CombatInfo::setCloseCombatReaction(CloseCombatReaction reaction)
{
    closeCombatReaction_ = std::move(reaction);
}

// Searches the entity's side for the leader with the highest quality minus distance, measured from
// hex or, when that is null, from the entity's own position. distance and quality are written only
// when a leader is found, so read them only after a true result.
bool CombatInfo::findBestLeader(
    uint32_t entity, const staticmodel::Hex* hex, int32_t& distance, int32_t& quality) const
{
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    if (!world_ || !allegiance || !entities_.get<components::PositionComponent>(entity))
        return false;
    if (!hex)
        hex = positions_.getHex(entity);
    if (!hex)
        return false;
    bool found = false;
    // Starting at 0 with a strict comparison, a leader at least as far away as its quality is not
    // chosen, and equal scores keep the one visited first. Quality 4 at distance 1 scores 3 and
    // beats quality 5 at distance 3, which scores 2.
    int32_t bestScore = 0;
    // Read where they lie, without the iterator's bookkeeping: this runs
    // several times for every fight judged.
    entities_.getComponents(ComponentType::Quality)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto& leader = static_cast<const components::QualityComponent&>(component);
            if (!leader.leader || !entities_.peek<components::PositionComponent>(id))
                return;
            const auto* leaderSide = entities_.peek<components::AllegianceComponent>(id);
            if (!leaderSide || leaderSide->side != allegiance->side)
                return;
            // A leader off the map commands no one on it.
            const staticmodel::Hex* at = positions_.getHex(id);
            if (!at)
                return;
            // The entity itself is not excluded, so a leader measured from its own hex competes at
            // distance 0 with its full quality.
            const int32_t d = at == hex ? 0 : hex->distanceTo(at);
            const int32_t q = static_cast<int32_t>(leader.quality);
            const int32_t score = q - d;
            if (score > bestScore) {
                bestScore = score;
                distance = d;
                quality = q;
                found = true;
            }
        });
    return found;
}

bool CombatInfo::canBeOrderedToFace(uint32_t entity) const
{
    // An entity without a behaviour tree cannot take the order.
    const auto* tree = entities_.peek<components::BehaviourTreeComponent>(entity);
    return tree && acceptsOrderType(tree->tree, static_cast<int32_t>(orders::OrderType::Face));
}

bool CombatInfo::sideHasElectronicWarfare(uint32_t side) const
{
    if (!world_)
        return false;
    // One source is enough, but it needs a strength above 0, the right side and a hex, so a unit
    // that is off the map does not count.
    for (const auto& [id, component] : entities_.getComponents(ComponentType::ElectronicWarfare)) {
        if (static_cast<const components::ElectronicWarfareComponent&>(*component).strength <= 0)
            continue;
        const auto* allegiance = entities_.get<components::AllegianceComponent>(id);
        if (allegiance && allegiance->side == side && positions_.getHex(id))
            return true;
    }
    return false;
}

std::string difficultyName(components::AIDifficulty difficulty)
{
    switch (difficulty) {
    case components::AIDifficulty::Casual:
        return t2d::utils::translate("Casual");
    case components::AIDifficulty::Standard:
        return t2d::utils::translate("Standard");
    case components::AIDifficulty::Hard:
        return t2d::utils::translate("Hard");
    // A value without a name here gives an empty string rather than a placeholder.
    default:
        return {};
    }
}

} // namespace logic
