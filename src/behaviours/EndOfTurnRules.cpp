/*
 * Works through the rules of a turn's end on the shared entity store, rolling one common die and
 * raising events for much of what changes. The public methods are separate steps that hand results
 * to each other through component fields. Their order matters: fireAntiAircraft and applyCautious
 * read movedThisTurn, which resetTurn clears, so they must come before it. departAirSupport sets
 * the countdown that arriveAirSupport later works off. resetTurn calls the private ammunition and
 * morale steps at fixed points between its own loops. Event handlers may change the store, so the
 * loops look components up again by id.
 */
#include "behaviours/EndOfTurnRules.h"

#include "behaviours/BehaviourContext.h"
#include "components/AirSupportComponent.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/DeploymentComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/RemnantComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "replay/records/GameLogWriter.h"
#include "simtypes/BehaviourNode.h"
#include "state/EntityManager.h"
#include "state/UnitLookups.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace behaviours
{

using components::ComponentType;
using scripting::EventId;

namespace
{

using state::sideOf;

// Lengths and smoke timers at or below this count as zero, which keeps rounding remains from
// causing another turn of waiting or a division by almost nothing.
constexpr float kEndOfTurnEpsilon = 1.1920929e-7f;
// The time step, about a sixtieth, given to the line morph when restoreMorale updates it directly.
constexpr float kLineMorphStep = 0.0166667f;

// The ids holding the type now, in ascending order: what a rule walks while
// the handlers of the events it raises may change the store.
std::vector<uint32_t> idsWith(const state::EntityManager& entities, ComponentType type)
{
    // The ids are copied out, so the list stays valid when the store changes. An id can still lose
    // its component, or its entity, before its turn in the loop comes; callers therefore have to
    // fetch by id and test the result.
    std::vector<uint32_t> ids;
    const auto& table = entities.getComponents(type);
    ids.reserve(table.size());
    for (const auto& entry : table)
        ids.push_back(entry.first);
    return ids;
}

// Asks for the whole set of components, so once this returns true a caller may use the AirSupport
// and Position components without testing for null.
bool isAirSupport(const state::EntityManager& entities, uint32_t entity)
{
    return entities.hasComponents(entity,
        components::componentMask(ComponentType::AirSupport, ComponentType::Position, ComponentType::Move,
            ComponentType::Allegiance, ComponentType::BehaviourTree, ComponentType::Mobility));
}

// The lowest D6 roll that shakes off suppression. Raw troops need a 5, so two faces out of six
// will do; Elite troops need a 2, so five faces do. A unit without a quality component, or with a
// quality not listed here, needs the same 4 as Average troops.
int32_t suppressionNeeded(const components::QualityComponent* quality)
{
    if (!quality)
        return 4;
    switch (quality->quality) {
    case components::TroopQuality::Levy:
    case components::TroopQuality::Raw:
        return 5;
    case components::TroopQuality::Average:
        return 4;
    case components::TroopQuality::Veteran:
        return 3;
    case components::TroopQuality::Elite:
        return 2;
    default:
        return 4;
    }
}

// The map-edge hex whose centre lies nearest the point; the first found wins a tie.
const staticmodel::Hex* nearestEdgeHex(const staticmodel::World& world, t2d::utils::Vec2 point)
{
    const int32_t columns = world.getColumns();
    const int32_t rows = world.getRows();
    // Hex 0 is the fallback. The best distance starts at infinity, so the first existing edge hex
    // at a finite distance replaces it.
    const staticmodel::Hex* best = world.getHex(0);
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](int32_t index) {
        const staticmodel::Hex* hex = world.getHex(index);
        if (!hex)
            return;
        const float dx = hex->getPosition().x - point.x;
        const float dy = hex->getPosition().y - point.y;
        // Squared distances sort in the same order as real ones, so no square root is needed.
        const float distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = hex;
        }
    };
    // Hexes are numbered row by row. With 4 columns and 3 rows this loop visits 1, 2, 3 in the
    // first row and 10, 9, 8 in the last; the loop over the rows then adds both side columns, and
    // with them the corners 0 and 11 that are left out here.
    for (int32_t i = 1; i < columns; ++i) {
        consider(i);
        consider(rows * columns - 1 - i);
    }
    for (int32_t r = 0; r < rows; ++r) {
        consider(r * columns);
        consider(r * columns + columns - 1);
    }
    return best;
}

// Off a blocked edge hex, on along the line from the aircraft to the first hex that is not blocked.
const staticmodel::Hex* entryHex(const staticmodel::World& world, t2d::utils::Vec2 from)
{
    const staticmodel::Hex* edge = nearestEdgeHex(world, from);
    if (!edge || edge->getTerrain().getIndex() != staticmodel::HexTerrainType::Blocked)
        return edge;
    const t2d::utils::Vec2 centre = edge->getPosition();
    const float dx = centre.x - from.x;
    const float dy = centre.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // An aircraft right on the centre of the edge hex gives no line to follow, and dividing by the
    // length would fail. The blocked edge hex is then the answer.
    if (length <= kEndOfTurnEpsilon)
        return edge;
    constexpr float kStep = 1.1547005f;
    // The number of probes is bounded by the shorter side of the map. On a map of 20 rows and 30
    // columns there are 20 probes, the last one about 23.1 units past the edge hex.
    const int32_t steps = std::min(world.getRows(), world.getColumns());
    for (int32_t i = 1; i <= steps; ++i) {
        const float along = kStep * static_cast<float>(i);
        const staticmodel::Hex* hex
            = world.getHexAt({ centre.x + dx / length * along, centre.y + dy / length * along });
        // A probe that falls outside the map or into another blocked hex is passed over. If all
        // probes fail, the blocked edge hex is returned after all, so the result is null only when
        // no edge hex was found.
        if (hex && hex->getTerrain().getIndex() != staticmodel::HexTerrainType::Blocked)
            return hex;
    }
    return edge;
}

} // namespace

// Only references are kept: the context, the die, the log and the mod must outlive this object.
EndOfTurnRules::EndOfTurnRules(
    BehaviourContext& context, gamerules::Die& die, replay::GameLogWriter& gameLog, const staticmodel::Mod& mod)
    : context_(context)
    , die_(die)
    , gameLog_(gameLog)
    , mod_(mod)
{
}

// Considers aircraft of the side that are on the map, which here means that they have a hex, and
// that have attacked since the flag was last cleared. An aircraft that has not attacked stays and
// uses no die roll.
bool EndOfTurnRules::departAirSupport(uint32_t side)
{
    state::EntityManager& entities = context_.entities;
    bool departed = false;
    for (uint32_t id : idsWith(entities, ComponentType::AirSupport)) {
        if (!isAirSupport(entities, id) || sideOf(entities, id) != side || !context_.positionInfo.getHex(id))
            continue;
        auto* air = entities.get<components::AirSupportComponent>(id);
        if (!air->hasAttacked)
            continue;
        const int32_t roll = die_.rollD6();
        // Dedicated support lingers longest: it leaves on 5 or 6, Normal support on 4 or more, and
        // the rest on 3 or more. arriveAirSupport turns this scale round, so Dedicated support is
        // also the quickest to come.
        const int32_t needed = air->availability == components::AirSupportAvailability::Dedicated ? 5
            : air->availability == components::AirSupportAvailability::Normal                     ? 4
                                                                                                  : 3;
        if (roll < needed)
            continue;
        logger_log(2, "Air support departure: %u", id);
        context_.events.raise(scripting::EventArgsU(EventId::AirSupportDeparture, id));
        departed = true;
        // A handler of the departure event may have removed the component, so the pointer from
        // before the event must not be used again. The new roll sets how many arrival attempts the
        // aircraft has to sit out: after a 3, arriveAirSupport skips it three times and can let it
        // in on the fourth.
        if (auto* still = entities.get<components::AirSupportComponent>(id)) {
            still->rc = die_.rollD6();
            still->hasAttacked = false;
        }
    }
    return departed;
}

void EndOfTurnRules::fireAntiAircraft(uint32_t side)
{
    // Aircraft that stayed put over the enemy draw fire, unless they may hold still.
    if (!context_.fireAntiAircraft)
        return;
    state::EntityManager& entities = context_.entities;
    for (uint32_t id : idsWith(entities, ComponentType::Allegiance)) {
        const auto* mobility = entities.get<components::MobilityComponent>(id);
        if (!entities.exists(id) || sideOf(entities, id) != side || !mobility
            || mobility->getMovementAbilityType() != components::MovementAbilityType::Air
            || mobility->movedThisTurn != components::MovedThisTurn::No || mobility->fwom)
            continue;
        // A negative index means that the aircraft is not on the map, so there is no hex to fire
        // over. The index is looked up just before the call because the fire at an earlier
        // aircraft may have changed the situation.
        const int32_t hex = context_.positionInfo.getHexIndex(id);
        if (hex >= 0)
            context_.fireAntiAircraft(id, hex);
    }
}

// Handles the smoke of both sides, as no side is passed in. Only remnants with the permanent flag
// age here, by one for each call. With a timer of 2, the first two calls count down to 0 and the
// third is the first to roll; a roll below 4 leaves the smoke for another roll at the next call.
void EndOfTurnRules::removeSmoke()
{
    state::EntityManager& entities = context_.entities;
    std::vector<uint32_t> cleared;
    for (uint32_t id : idsWith(entities, ComponentType::Remnant)) {
        auto* remnant = entities.get<components::RemnantComponent>(id);
        if (!remnant || !remnant->permanent)
            continue;
        if (remnant->timer > kEndOfTurnEpsilon) {
            remnant->timer -= 1.0f;
            continue;
        }
        const int32_t roll = die_.rollD6();
        logger_log(2, "Removing smoke on a D6 roll of 4 or greater. Roll: %i", roll);
        if (roll >= 4)
            cleared.push_back(id);
    }
    // Destruction waits until all rolls are made. Destroying one entity may take others with it,
    // hence the test that each one still exists.
    for (uint32_t id : cleared)
        if (entities.exists(id))
            entities.destroyEntity(id, state::RemovalReason::RuleRemoved);
}

void EndOfTurnRules::applyCautious(uint32_t side)
{
    state::EntityManager& entities = context_.entities;
    for (uint32_t id : idsWith(entities, ComponentType::Allegiance)) {
        if (sideOf(entities, id) != side
            || !entities.hasComponents(
                id, components::componentMask(ComponentType::Position, ComponentType::Mobility)))
            continue;
        // The mask test above guarantees this component, so it is used without a null test. The
        // Cautious state goes to land units with a ranged weapon that have neither moved, nor
        // fired, nor attacked in close combat.
        const auto* mobility = entities.get<components::MobilityComponent>(id);
        if (!context_.combatInfo.getRangedWeaponComponent(id)
            || mobility->getMovementAbilityType() != components::MovementAbilityType::Land
            || context_.combatInfo.hasCloseWeaponAttacked(id) || context_.combatInfo.hasAnyWeaponFired(id)
            || mobility->movedThisTurn != components::MovedThisTurn::No)
            continue;
        auto* buffs = entities.get<components::BuffComponent>(id);
        if (!buffs) {
            // The store takes ownership of the new component, so it is fetched back by id before
            // use.
            entities.addComponent(std::make_unique<components::BuffComponent>(), id);
            buffs = entities.get<components::BuffComponent>(id);
        }
        constexpr auto kCautious = static_cast<int32_t>(components::BuffType::Cautious);
        // The event goes out only when addBuff reports success; a refused buff stays silent.
        if (buffs && buffs->addBuff(kCautious, 0))
            context_.events.raise(
                scripting::EventArgsUUI(EventId::BuffAdded, id, state::kNoEntity, kCautious));
    }
}

void EndOfTurnRules::recoverFromSuppression(uint32_t side)
{
    state::EntityManager& entities = context_.entities;
    constexpr auto kSuppressed = static_cast<int32_t>(components::BuffType::Suppressed);
    for (uint32_t id : idsWith(entities, ComponentType::Allegiance)) {
        if (sideOf(entities, id) != side
            || !entities.hasComponents(
                id, components::componentMask(ComponentType::Position, ComponentType::Mobility)))
            continue;
        auto* buffs = entities.get<components::BuffComponent>(id);
        if (!buffs || !buffs->hasBuff(kSuppressed))
            continue;
        const auto* quality = entities.get<components::QualityComponent>(id);
        // The same threshold serves the test, the log and the replay record, so the record cannot
        // disagree with the outcome.
        const int32_t needed = suppressionNeeded(quality);
        const int32_t roll = die_.rollD6();
        logger_log(2, "Entity %u roll to recover from Suppressed=%d, needed %d", id, roll, needed);

        record_.purpose = replay::RandomValuePurpose::RecoverFromSuppressed;
        record_.rangeMin = 1.0f;
        record_.rangeMax = 6.0f;
        record_.threshold = static_cast<float>(needed);
        record_.rollingSide = side;
        record_.higherAdvantagesRollingSide = true;
        record_.rollingSideEntity = id;
        record_.nonRollingSideEntity = state::kNoEntity;
        // Quality is recorded as its distance from the best threshold, 2: Elite gives 0, Average 2
        // and Raw 3. A unit without a quality component is recorded under the name for COUNT.
        record_.modifiers.push_back({ static_cast<float>(needed - 2), false, false,
            components::troopQualityName(quality ? quality->quality : components::TroopQuality::COUNT) });
        record_.randomValues.push_back(
            { static_cast<float>(roll), roll >= needed ? "recover" : "did not recover" });
        gameLog_.logRandomValues(record_);
        // One record object serves all rolls of this class. Without the reset, the modifiers and
        // random values pushed for one unit would turn up again in the next unit's record.
        record_.reset();

        if (roll >= needed)
            buffs->removeBuff(kSuppressed, id, context_.events);
    }
}

// Gives each suitable weapon type of a unit one roll to regain a single ammunition level.
// resetTurn must call this before it clears the fired flags, because the threshold depends on
// them.
void EndOfTurnRules::recoverAmmunition(uint32_t side)
{
    state::EntityManager& entities = context_.entities;
    std::vector<logic::RangedWeaponComponentRef> weapons;
    for (uint32_t id : idsWith(entities, ComponentType::Inventory)) {
        if (sideOf(entities, id) != side)
            continue;
        weapons.clear();
        context_.combatInfo.getOperationalRangedWeaponComponents(id, weapons);
        // Gathered first: the events raised below may change the weapons' components.
        std::set<const staticmodel::RangedWeaponSpec*> seen;
        // Each weapon type is taken once per unit, however many links carry it: three links with
        // the same spec give one roll, not three.
        std::vector<std::pair<const staticmodel::RangedWeaponSpec*, bool>> candidates;
        for (const logic::RangedWeaponComponentRef& ref : weapons)
            for (const components::RangedWeaponLink& link : ref.component->links)
                if (link.weaponSpec && seen.insert(link.weaponSpec).second)
                    candidates.emplace_back(link.weaponSpec, link.fired);
        for (const auto& [spec, fired] : candidates) {
            // Weapons with a negative maximum, with shared ammunition or with recovery switched
            // off take no part and use no die roll.
            if (spec->getMaxAmmoLevel() < 0 || !spec->getSharedAmmo().empty() || spec->noAmmoRecovery())
                continue;
            // Fetched again for each weapon type, since the event raised for the previous one may
            // have removed the inventory. Without an inventory nothing more can be recovered for
            // this unit.
            auto* inventory = entities.get<components::InventoryComponent>(id);
            if (!inventory)
                break;
            const auto found = inventory->ammunition.find(spec->getName());
            // A weapon with no entry counts as empty. A full one is passed over before the die is
            // rolled, so the level can never be raised above the maximum.
            const int32_t level = found == inventory->ammunition.end() ? 0 : found->second;
            if (level < 0 || level >= spec->getMaxAmmoLevel())
                continue;
            // On a D12, a weapon that has fired recovers on 10 to 12, one chance in four; one that
            // stayed silent recovers on 7 to 12, one chance in two.
            const int32_t threshold = fired ? 10 : 7;
            const int32_t roll = die_.rollD12();
            logger_log(2, "%u ammo recovery (%s): D12 roll=%d, threshold=%d", id, spec->getName().c_str(),
                roll, threshold);
            record_.purpose = replay::RandomValuePurpose::AmmoRecovery;
            record_.rangeMin = 1.0f;
            record_.rangeMax = 12.0f;
            record_.threshold = static_cast<float>(threshold);
            record_.rollingSide = side;
            record_.rollingSideEntity = id;
            record_.weapon = spec->getName();
            record_.randomValues.push_back({ static_cast<float>(roll), roll >= threshold ? "+1" : "+0" });
            gameLog_.logRandomValues(record_);
            record_.reset();
            if (roll < threshold)
                continue;
            // The new level is stored before the event, so handlers already find it. Going from 0
            // to 1 raises the status event; going from 2 to 3 raises the level event, which
            // carries the old level, 2.
            inventory->ammunition[spec->getName()] = level + 1;
            if (level == 0)
                context_.events.raise(
                    scripting::EventArgsUUS(EventId::AmmoStatusChange, id, 0, spec->getName()));
            else
                context_.events.raise(scripting::EventArgsUUS(
                    EventId::AmmoLevelChange, id, static_cast<unsigned>(level), spec->getName()));
        }
    }
}

void EndOfTurnRules::restoreMorale(uint32_t side)
{
    state::EntityManager& entities = context_.entities;
    const std::vector<uint32_t> ids = idsWith(entities, ComponentType::MoralePoints);
    // The flag is cleared for both sides first, so that the handlers of the morale events below do
    // not meet one left over from an earlier turn.
    for (uint32_t id : ids)
        if (auto* morale = entities.get<components::MoralePointsComponent>(id))
            morale->rallied = false;
    for (uint32_t id : ids) {
        auto* morale = entities.get<components::MoralePointsComponent>(id);
        // Only units whose full morale is a single point, and who have lost it, are restored. A
        // unit with a full value of 2 is left alone even at 0.
        if (!morale || sideOf(entities, id) != side || morale->current != 0 || morale->full != 1)
            continue;
        const auto* defence = entities.get<components::NapoleonicDefenceComponent>(id);
        if (defence && defence->formation == components::NapoleonicFormation::Unformed
            && entities.hasComponents(
                id, components::componentMask(ComponentType::Morphable, ComponentType::BehaviourTree))) {
            // Unformed troops re-form into line; the morph gives them their point back.
            if (lineMorph_)
                lineMorph_->update(
                    *entities.get<components::BehaviourTreeComponent>(id), context_, id, kLineMorphStep);
            else
                logger_log(2, "Entity %u waits to re-form into line", id);
            // Whether the morph ran or the unit has to wait, it must not also receive the point
            // directly, and it is not marked as rallied.
            continue;
        }
        morale->current = 1;
        morale->rallied = true;
        context_.events.raise(scripting::EventArgsU(EventId::ChangeMorale, id));
    }
}

// Clears per-turn state in an order that matters: ammunition recovery needs the fired flags before
// they are wiped, and restoreMorale may start a morph, so it follows the loops that lift disabled
// orders and forget finished morphs.
void EndOfTurnRules::resetTurn(uint32_t side)
{
    state::EntityManager& entities = context_.entities;
    for (uint32_t id : idsWith(entities, ComponentType::Mobility))
        if (auto* mobility = entities.get<components::MobilityComponent>(id)) {
            mobility->movedThisTurn = components::MovedThisTurn::No;
            mobility->routedOrEvaded = components::RoutedOrEvaded::No;
            mobility->forceMarched = false;
            mobility->forceMarchRolled = false;
        }
    recoverAmmunition(side);
    for (uint32_t id : idsWith(entities, ComponentType::RangedWeapon))
        if (auto* ranged = entities.get<components::RangedWeaponComponent>(id)) {
            bool fired = false;
            for (components::RangedWeaponLink& link : ranged->links) {
                fired = fired || link.fired;
                link.fired = false;
            }
            // Remembers whether any link had fired before the flags were cleared, so the value
            // describes the turn just ended and holds until the next reset.
            ranged->targetableOffMap = fired;
        }
    for (uint32_t id : idsWith(entities, ComponentType::CloseWeapon))
        if (auto* close = entities.get<components::CloseWeaponComponent>(id))
            close->attacked = false;
    for (uint32_t id : idsWith(entities, ComponentType::BehaviourTree))
        if (auto* tree = entities.get<components::BehaviourTreeComponent>(id))
            tree->ordersDisabled = false;
    for (uint32_t id : idsWith(entities, ComponentType::TankDefence))
        if (auto* defence = entities.get<components::TankDefenceComponent>(id))
            defence->tr = false;
    for (uint32_t id : idsWith(entities, ComponentType::SpaceDefence))
        if (auto* defence = entities.get<components::SpaceDefenceComponent>(id))
            defence->tr = false;
    for (uint32_t id : idsWith(entities, ComponentType::NapoleonicDefence))
        if (auto* defence = entities.get<components::NapoleonicDefenceComponent>(id)) {
            defence->tr = false;
            defence->tc = false;
        }
    for (uint32_t id : idsWith(entities, ComponentType::AncientDefence))
        if (auto* defence = entities.get<components::AncientDefenceComponent>(id)) {
            defence->tr = false;
            defence->tc = false;
        }
    for (uint32_t id : idsWith(entities, ComponentType::Morphable))
        if (auto* morphable = entities.get<components::MorphableComponent>(id)) {
            morphable->morphTypesDone.clear();
            // A lock set to take effect at the turn's end becomes a full lock here; other lock
            // states stay as they are.
            if (morphable->morphLock == components::MorphLock::OnTurnEnd)
                morphable->morphLock = components::MorphLock::Locked;
        }
    constexpr auto kCrewStunned = static_cast<int32_t>(components::BuffType::CrewStunned);
    // Unlike the flags above, this is limited to the side whose turn ends, so the other side's
    // stunned crews stay stunned.
    for (uint32_t id : idsWith(entities, ComponentType::Buff))
        if (auto* buffs = entities.get<components::BuffComponent>(id); buffs && sideOf(entities, id) == side)
            buffs->removeBuff(kCrewStunned, id, context_.events);
    restoreMorale(side);
    for (uint32_t id : idsWith(entities, ComponentType::RangedWeapon))
        if (auto* ranged = entities.get<components::RangedWeaponComponent>(id))
            ranged->at.clear();
}

void EndOfTurnRules::arriveReinforcements(uint32_t side, components::TurnCounterComponent& counter)
{
    state::EntityManager& entities = context_.entities;
    const std::vector<uint32_t> ids = idsWith(entities, ComponentType::Deployment);
    // Units with no chance of return, and those already allowed to deploy, are skipped without
    // drawing a number.
    for (uint32_t id : ids) {
        auto* deployment = entities.get<components::DeploymentComponent>(id);
        if (!deployment || sideOf(entities, id) != side || deployment->returnChance <= 0
            || deployment->mayDeploy)
            continue;
        // The chance is a percentage: with 30, the remainders 0 to 29 pass and 30 to 99 fail; 100
        // or more always passes.
        if (die_.next() % 100u < static_cast<uint32_t>(deployment->returnChance))
            deployment->mayDeploy = true;
    }
    // One undeployed unit whose turn has come is enough to open the stage. A unit due on turn 3
    // counts on turn 3 and on later turns. The step is set before the event, and the return makes
    // sure that the event is raised only once.
    for (uint32_t id : ids) {
        const auto* deployment = entities.get<components::DeploymentComponent>(id);
        if (!deployment || sideOf(entities, id) != side || deployment->turn > counter.gameTurn
            || deployment->deployed)
            continue;
        counter.deploymentStep = 1;
        context_.events.raise(scripting::EventArgsU(EventId::EnterDeployment, side));
        return;
    }
}

void EndOfTurnRules::arriveAirSupport(uint32_t side)
{
    state::EntityManager& entities = context_.entities;
    const staticmodel::World* world = context_.world;
    bool arrived = false;
    for (uint32_t id : idsWith(entities, ComponentType::AirSupport)) {
        if (!isAirSupport(entities, id) || sideOf(entities, id) != side || context_.positionInfo.getHex(id))
            continue;
        auto* air = entities.get<components::AirSupportComponent>(id);
        // The die is rolled before the countdown is looked at, so a waiting aircraft uses up a
        // roll too. Moving this line would shift the results of later rolls.
        const int32_t roll = die_.rollD6();
        if (air->rc >= 1) {
            --air->rc;
            continue;
        }
        // Dedicated support arrives on 3 or more, Normal on 4 or more, the rest on 5 or 6.
        const int32_t needed = air->availability == components::AirSupportAvailability::Dedicated ? 3
            : air->availability == components::AirSupportAvailability::Normal                     ? 4
                                                                                                  : 5;
        if (roll < needed || !world)
            continue;
        auto* position = entities.get<components::PositionComponent>(id);
        // The position the aircraft has off the map decides where it comes in: at the nearest edge
        // hex, or further along the same line if that one is blocked.
        const staticmodel::Hex* hex = entryHex(*world, { position->x, position->y });
        if (!hex)
            continue;
        position->x = hex->getPosition().x;
        position->y = hex->getPosition().y;
        air->hasAttacked = false;
        arrived = true;
        logger_log(2, "Air support arrival: %u", id);
        // The position was written directly, so the cached position data must be dropped before
        // handlers of the event ask for the aircraft's hex. The -1 in the event stands for having
        // had no hex before.
        context_.positionInfo.invalidate();
        context_.events.raise(scripting::EventArgsUII(EventId::ChangeHexes, id, -1, hex->getIndex()));

        // The weapons are collected after the event, so changes made by its handlers are taken
        // into account.
        std::vector<logic::RangedWeaponComponentRef> weapons;
        context_.combatInfo.getOperationalRangedWeaponComponents(id, weapons);
        for (const logic::RangedWeaponComponentRef& ref : weapons)
            for (const components::RangedWeaponLink& link : ref.component->links) {
                // Weapons with a maximum of 0 or less need no loading.
                if (!link.weaponSpec || link.weaponSpec->getMaxAmmoLevel() <= 0 || !entities.exists(id))
                    continue;
                auto* inventory = entities.get<components::InventoryComponent>(id);
                if (!inventory) {
                    entities.addComponent(std::make_unique<components::InventoryComponent>(), id);
                    inventory = entities.get<components::InventoryComponent>(id);
                }
                if (!inventory)
                    continue;
                int32_t& level = inventory->ammunition[link.weaponSpec->getName()];
                // Arrival fills the weapon up but never takes ammunition away: with a maximum of
                // 3, a level of 1 becomes 3 and a level of 5 stays 5.
                level = std::max(level, link.weaponSpec->getMaxAmmoLevel());
            }
    }
    if (arrived)
        context_.positionInfo.invalidate();
}

} // namespace behaviours
