/*
 * Lets units of the sides that are not phasing shoot at an aircraft of the phasing side when it
 * changes hexes. A list of units with anti-aircraft weapons is rebuilt after every completed
 * action. A hex change walks a copy of that list, tests weapon kind, range and line of sight, and
 * resolves shots until the aircraft is gone. A shot turns the gun, raises its events, spends
 * ammunition, rolls, and destroys the target on a hit. Raised events can change entities, which is
 * why components are looked up again between steps.
 */
#include "systems/AntiAircraftSystem.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/FormationSlots.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EntityDestruction.h"
#include "gamerules/EventReport.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "replay/records/GameLogWriter.h"
#include "replay/records/RandomValuesRecord.h"
#include "state/EntityManager.h"
#include "state/UnitLookups.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"

#include <algorithm>
#include <vector>

namespace systems
{

using components::ComponentType;
using scripting::EventId;
using t2d::utils::Vec2;

namespace
{

using state::sideOf;

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr float kHalfPi = 1.5707963267948966f;

// The phasing side; none without a turn counter.
uint32_t phasingSide(const state::EntityManager& entities)
{
    // The loop returns on its first pass, so the first turn counter found decides.
    for (const auto& [id, component] : entities.getComponents(ComponentType::TurnCounter))
        return static_cast<const components::TurnCounterComponent&>(*component).phasingSide;
    return kNone;
}

// Writes one die result to the game log. Low values are the good ones here, since a roll below the
// needed figure succeeds, so higherAdvantagesRollingSide is false.
void logRoll(replay::GameLogWriter& log, replay::RandomValuePurpose purpose, uint32_t side, int32_t needed,
    uint32_t value, bool success)
{
    replay::RandomValuesRecord record;
    record.rangeMax = 99.0f;
    record.rollingSide = side;
    record.higherAdvantagesRollingSide = false;
    record.threshold = static_cast<float>(needed);
    record.purpose = purpose;
    record.randomValues.push_back({ static_cast<float>(value), success ? "succeed" : "fail" });
    log.logRandomValues(record);
}

} // namespace

AntiAircraftSystem::AntiAircraftSystem(scripting::EventManager& events, state::EntityManager& entities,
    logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo, logic::CombatInfo& combatInfo,
    gamerules::Die& die, replay::GameLogWriter& gameLog, const staticmodel::Mod& mod)
    : events_(events)
    , entities_(entities)
    , entityInfo_(entityInfo)
    , positionInfo_(positionInfo)
    , combatInfo_(combatInfo)
    , die_(die)
    , gameLog_(gameLog)
    , mod_(mod)
{
    // Both handlers capture this and are registered under it, so the destructor has to remove them
    // before the object goes. The middle argument of ChangeHexes is not used; the last one is the
    // hex whose distance and sight line are tested.
    events_.subscribe(
        EventId::ChangeHexes, this, [this](unsigned entity, int, int hex) { fireAt(entity, hex); });
    events_.subscribe(EventId::ActionCompleted, this, [this]() { rebuildList(); });
}

AntiAircraftSystem::~AntiAircraftSystem()
{
    events_.unsubscribe(EventId::ChangeHexes, this);
    events_.unsubscribe(EventId::ActionCompleted, this);
}

// Keeps only a pointer, so the world has to outlive its use here, until unloaded() is called. The
// list is built at once because the first aircraft may move before any action has completed.
void AntiAircraftSystem::scenarioLoaded(const staticmodel::World& world)
{
    world_ = &world;
    rebuildList();
}

// With world_ null, fireAt() returns at once, even if a later ActionCompleted fills the list
// again.
void AntiAircraftSystem::unloaded()
{
    world_ = nullptr;
    list_.clear();
}

bool AntiAircraftSystem::engages(const staticmodel::RangedWeaponSpec& weapon, AircraftKind kind)
{
    switch (kind) {
    case AircraftKind::FixedWing:
        return weapon.antiAircraftFixedWing();
    case AircraftKind::Rotorcraft:
        return weapon.antiAircraftRotorcraft();
    case AircraftKind::DroneFixedWing:
        return weapon.antiAircraftDroneFixedWing();
    case AircraftKind::DroneRotorcraft:
        return weapon.antiAircraftDroneRotorcraft();
    }
    return false;
}

// Maps each unit that may fire to the entity holding its weapons, which is the unit itself or
// something attached to it. Side, position and ammunition are read from the unit, the weapon links
// from the holder. Without a turn counter the list stays empty, so nobody fires. Should two
// holders share a unit, the one walked last takes the entry.
void AntiAircraftSystem::rebuildList()
{
    list_.clear();
    const uint32_t phasing = phasingSide(entities_);
    if (phasing == kNone)
        return;
    // A weapon with no anti-aircraft range or effectiveness adds nothing to either.
    const auto antiAircraft = [](const components::RangedWeaponLink& link) {
        return link.weaponSpec
            && (link.weaponSpec->getAntiAircraftRange() > 0 || link.weaponSpec->getAntiAircraftEffectiveness() > 0);
    };
    // Rebuilt after every action: the walk reads the weapons where they lie, and holders
    // without such a weapon, most of them, are passed over before any look-up.
    state::ComponentTable::IdWalk walk(entities_.getComponents(ComponentType::RangedWeapon));
    uint32_t holder = 0;
    const components::Component* component = nullptr;
    while (walk.next(holder, component)) {
        const auto& links = static_cast<const components::RangedWeaponComponent&>(*component).links;
        if (std::none_of(links.begin(), links.end(), antiAircraft))
            continue;
        const uint32_t unit = entityInfo_.getAttachedParentOrSelf(holder);
        const uint32_t side = sideOf(entities_, unit);
        // Only units with a side other than the phasing one qualify. fireAt() does not compare
        // sides gun by gun, so this test is what keeps a side from shooting at its own aircraft.
        if (side == kNone || side == phasing || !entities_.peek<components::PositionComponent>(unit))
            continue;
        int32_t range = 0;
        int32_t effectiveness = 0;
        for (const components::RangedWeaponLink& link : links) {
            if (!antiAircraft(link))
                continue;
            bool outOfAmmo = false;
            bool cannotFire = false;
            combatInfo_.checkAmmo(unit, *link.weaponSpec, outOfAmmo, cannotFire);
            if (cannotFire)
                continue;
            // The two maxima are taken separately and may come from different weapons. Range 8
            // with effectiveness 0 beside range 0 with effectiveness 40 gives 8 and 40, and the
            // unit is listed.
            range = std::max(range, link.weaponSpec->getAntiAircraftRange());
            effectiveness = std::max(effectiveness, link.weaponSpec->getAntiAircraftEffectiveness());
        }
        if (range > 0 && effectiveness > 0 && positionInfo_.getHex(unit))
            list_[unit] = holder;
    }
}

void AntiAircraftSystem::fireAt(uint32_t aircraft, int32_t hex)
{
    const uint64_t needed = components::componentMask(
        ComponentType::Position, ComponentType::Allegiance, ComponentType::HitPoints);
    // The cheap refusals come first, as this runs on every hex change of any entity, ground units
    // included.
    if (!world_ || !entities_.hasComponents(aircraft, needed))
        return;
    const auto* space = entities_.get<components::SpaceDefenceComponent>(aircraft);
    if (!space && !entities_.get<components::TankDefenceComponent>(aircraft))
        return;
    const uint32_t side = sideOf(entities_, aircraft);
    if (!positionInfo_.isAirborne(aircraft) || side != phasingSide(entities_))
        return;
    const staticmodel::Hex* target = world_->getHex(hex);
    if (!target)
        return;
    const bool drone = space && space->drone;
    // The ability to make bombing runs is what separates fixed wing from rotorcraft; the drone
    // flag then picks the drone variant of either.
    AircraftKind kind = AircraftKind::Rotorcraft;
    if (entityInfo_.canMakeBombingRuns(aircraft))
        kind = drone ? AircraftKind::DroneFixedWing : AircraftKind::FixedWing;
    else if (drone)
        kind = AircraftKind::DroneRotorcraft;
    // Made once for the whole volley; every line-of-sight check in the loop below uses it.
    gamerules::ScopedLineOfSightRule rule(mod_, *world_, entities_, positionInfo_, false, false);
    // A height that maps to a level below zero counts as level 0, which also keeps the unsigned
    // conversion from wrapping to a huge level.
    const auto level
        = static_cast<uint32_t>(std::max(0, mod_.heightToLevel(positionInfo_.getPosition(aircraft).z)));

    // A copy: a shot may change the units, and with them the list.
    const std::vector<std::pair<uint32_t, uint32_t>> guns(list_.begin(), list_.end());
    for (const auto& [unit, holder] : guns) {
        // A gun that brought the aircraft down ends the fire: there is nothing left to shoot at.
        if (!entities_.exists(aircraft))
            return;
        // Looked up afresh for each gun, since an earlier shot may have removed this holder. The
        // at set holds the aircraft this holder has already fired on, so an aircraft crossing
        // several hexes does not draw a new shot in each while its id stays there.
        const auto* weapons = entities_.get<components::RangedWeaponComponent>(holder);
        if (!weapons || weapons->at.count(static_cast<int32_t>(aircraft)))
            continue;
        uint32_t unitLevel = 0;
        const staticmodel::Hex* from = positionInfo_.getHexAndLevel(unit, unitLevel);
        if (!from)
            continue;
        int32_t range = 0;
        bool canEngage = false;
        for (const components::RangedWeaponLink& link : weapons->links) {
            if (!link.weaponSpec)
                continue;
            range = std::max(range, link.weaponSpec->getAntiAircraftRange());
            canEngage = canEngage || engages(*link.weaponSpec, kind);
        }
        // A target exactly at the limit is still in reach: range 5 at distance 5 goes on to the
        // sight check, distance 6 does not.
        if (!canEngage || range < from->distanceTo(target))
            continue;
        if (!gamerules::hasLineOfSight(from->getIndex(), unitLevel, target->getIndex(), level, *rule))
            continue;
        if (resolveShot(unit, holder, aircraft, kind, sideOf(entities_, unit)))
            return;
    }
}

// Returns whether the aircraft is gone, which tells fireAt() to stop. If only the shooter vanished
// during the muzzle events, the answer is false, no die is thrown, and the next gun gets its turn.
bool AntiAircraftSystem::resolveShot(
    uint32_t unit, uint32_t holder, uint32_t aircraft, AircraftKind kind, uint32_t side)
{
    turnTowards(unit, holder, aircraft);
    muzzleEvents(unit, holder, aircraft);
    // The muzzle events reach scripts, which may remove either end.
    auto* weapons = entities_.get<components::RangedWeaponComponent>(holder);
    if (!weapons || !entities_.exists(aircraft) || !entities_.exists(unit))
        return !entities_.exists(aircraft);

    // Among the weapons that engage this kind of aircraft the most effective wins; on a tie the
    // earlier link stays.
    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    for (const components::RangedWeaponLink& link : weapons->links)
        if (link.weaponSpec && engages(*link.weaponSpec, kind)
            && (!weapon
                || link.weaponSpec->getAntiAircraftEffectiveness() > weapon->getAntiAircraftEffectiveness()))
            weapon = link.weaponSpec;
    const int32_t effectiveness = weapon ? weapon->getAntiAircraftEffectiveness() : 0;
    // Ammunition is spent before the roll, so a miss costs as much as a hit.
    const bool lowAmmo = weapon && spendAmmo(unit, *weapon);

    // The roll runs from 0 to 99 and effectiveness is a percentage: at 30, rolls 0 to 29 hit and
    // 30 misses. At 0 nothing can hit, yet the roll is still made and logged.
    const uint32_t roll = die_.next() % 100u;
    bool hit = static_cast<int64_t>(roll) < effectiveness;
    logRoll(gameLog_, replay::RandomValuePurpose::AntiAircraft, side, effectiveness, roll, hit);
    // A hit on low ammunition must also survive an even chance, so effectiveness 40 comes down to
    // 20 percent overall. The second die is thrown only after a first success, so the number of
    // draws depends on the result.
    if (hit && lowAmmo) {
        const uint32_t second = die_.next() % 2u;
        hit = second == 0;
        logRoll(gameLog_, replay::RandomValuePurpose::AntiAircraftDespiteLowAmmo, side, 0, second, hit);
    }

    if (weapon) {
        const std::string shooter = entityInfo_.getLocalisedName(unit);
        const std::string victim = entityInfo_.getLocalisedName(aircraft);
        const char* verb = hit ? "destroys" : "misses";
        gamerules::EventReport report;
        report.addLine(shooter == weapon->getDisplayName()
                ? shooter + " " + verb + " " + victim
                : shooter + " " + verb + " " + victim + " with " + weapon->getDisplayName());
        events_.report(report);
    }

    // A hit takes all remaining strength, whatever it was: with 3 hit points left, the Hit event
    // carries -3. Without a hit point component the loss is given as 1. Hit points are zeroed
    // before the event, so its listeners already see the aircraft at 0.
    if (hit && entities_.exists(aircraft)) {
        int32_t strength = 1;
        if (auto* hitPoints = entities_.get<components::HitPointsComponent>(aircraft)) {
            strength = hitPoints->current;
            hitPoints->current = 0;
        }
        const t2d::utils::Vec3 at = positionInfo_.getPosition(aircraft);
        events_.raise(scripting::EventArgsHit(
            EventId::Hit, unit, aircraft, std::string(), 0, 0, 0, at.x, at.y, at.z + 0.001f, 1, -strength));
        // A listener to Hit may have removed the aircraft already, so it is destroyed here only if
        // it still exists.
        if (entities_.exists(aircraft))
            state::destroyEntityWithChildren(aircraft, kNone, entities_, events_, false);
    }

    // Recorded for a miss as well as a hit. The holder is looked up again because the events above
    // may have removed it.
    if (auto* still = entities_.get<components::RangedWeaponComponent>(holder))
        still->at.insert(static_cast<int32_t>(aircraft));
    if (auto* buffs = entities_.get<components::BuffComponent>(unit))
        buffs->removeBuff(static_cast<int32_t>(components::BuffType::Cautious), unit, events_);
    return !entities_.exists(aircraft);
}

// Points an attached weapon holder at the aircraft while the unit keeps its own facing. A unit
// that holds its own weapons is therefore not turned at all.
void AntiAircraftSystem::turnTowards(uint32_t unit, uint32_t holder, uint32_t aircraft)
{
    if (holder == unit)
        return;
    const Vec2 way = positionInfo_.getPosition2D(aircraft) - positionInfo_.getPosition2D(unit);
    // Directly above the unit there is no direction to take, and normalising would divide by zero.
    if (way.length() <= 0.0f)
        return;
    const Vec2 direction = way / way.length();
    if (auto* facing = entities_.get<components::FacingComponent>(holder)) {
        facing->x = direction.x;
        facing->y = direction.y;
    }
    const auto* unitFacing = entities_.get<components::FacingComponent>(unit);
    auto* links = entities_.get<components::ChildLinksComponent>(unit);
    if (unitFacing && links)
        for (components::ChildLink& link : links->links)
            if (link.entity == holder) {
                // Child facings are kept relative to the unit, forward being pi/2.
                const float relative = t2d::utils::detAtan2(direction.y, direction.x)
                    - (t2d::utils::detAtan2(unitFacing->y, unitFacing->x) - kHalfPi);
                // For a unit facing (1, 0) and an aircraft in that same direction, the angle is 0
                // - (0 - pi/2) = pi/2, giving the link (0, 1), straight ahead. The holder's own
                // FacingComponent above keeps the map direction instead.
                link.f = Vec2(t2d::utils::detCos(relative), t2d::utils::detSin(relative));
            }
    if (auto* model = entities_.get<components::ModelDrawComponent>(holder))
        model->modelChanged = true;
}

// Raises a muzzle flash and then a Fire event for each shooter: the holder alone when its figure
// is whole, otherwise those figures of the unit's formation that fire ranged weapons. The weapon
// named is the unit's first one, or an empty name if it has none, and not the weapon resolveShot()
// picks afterwards.
void AntiAircraftSystem::muzzleEvents(uint32_t unit, uint32_t holder, uint32_t aircraft)
{
    const staticmodel::RangedWeaponSpec* first = combatInfo_.getFirstWeaponSpec(unit);
    const std::string name = first ? first->getName() : std::string();
    auto fire = [&](uint32_t shooter) {
        events_.raise(
            scripting::EventArgsUUSIII(EventId::StartMuzzleFlash, shooter, aircraft, name, 0, 1, 0));
        events_.raise(scripting::EventArgsUUUS(EventId::Fire, shooter, aircraft, 0, name));
    };
    // The replay records the Fire events: the rules' figure says who fires, not the drawing.
    if (const staticmodel::FigureRules* figure = entities_.getFigure(holder); figure && figure->isWhole()) {
        fire(holder);
        return;
    }
    const auto* links = entities_.get<components::ChildLinksComponent>(unit);
    if (!links || !links->formationLayout)
        return;
    // Copied: a listener may change the links.
    const std::vector<components::ChildLink> figures = links->links;
    // Bounds the index into the copied links: with five links and a formation count of three, only
    // the first three are considered.
    const size_t count = std::min(figures.size(), components::formationFigureCount(*links));
    // The shooters are gathered before the first event, because the test reads the live links,
    // which a listener could change.
    std::vector<uint32_t> shooters;
    for (size_t i = 0; i < count; ++i)
        if (components::formationFigureFiresRanged(*links, i))
            shooters.push_back(figures[i].entity);
    for (uint32_t shooter : shooters)
        fire(shooter);
}

// Takes one round and returns whether the unit is now out, which resolveShot() treats as low
// ammunition. Units without an inventory and weapons with neither an ammunition level nor a shared
// supply return false and are never penalised.
bool AntiAircraftSystem::spendAmmo(uint32_t unit, const staticmodel::RangedWeaponSpec& weapon)
{
    auto* inventory = entities_.get<components::InventoryComponent>(unit);
    if (!inventory || (weapon.getMaxAmmoLevel() <= 0 && weapon.getSharedAmmo().empty()))
        return false;
    // Weapons naming the same shared supply draw on one common count; others are counted under
    // their own name.
    const std::string key = weapon.getSharedAmmo().empty() ? weapon.getName() : weapon.getSharedAmmo();
    auto found = inventory->ammunition.find(key);
    if (found == inventory->ammunition.end())
        return true;
    const int32_t count = found->second;
    // Going from 2 to 1 raises AmmoLevelChange and returns false; going from 1 to 0 raises
    // AmmoStatusChange and returns true, so the last round already faces the second roll. At 0
    // nothing is taken or raised, and the answer is true.
    if (count > 0) {
        found->second = count - 1;
        const EventId change = count - 1 > 0 ? EventId::AmmoLevelChange : EventId::AmmoStatusChange;
        events_.raise(scripting::EventArgsUUS(change, unit, static_cast<uint32_t>(count), key));
    }
    // Read again: a listener may have changed the inventory.
    const auto* after = entities_.get<components::InventoryComponent>(unit);
    const auto left = after ? after->ammunition.find(key) : inventory->ammunition.end();
    return !after || left == after->ammunition.end() || left->second == 0;
}

} // namespace systems
