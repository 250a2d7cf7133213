/*
 * Builds the unload and load offers for transporters, checks incoming orders against those same
 * offers, and lists the transporters that can still unload. An unload is judged by asking the
 * cargo's own movement ability whether it may enter the hex it stands on. A load is found from the
 * unit's side, by scanning the child links of all entities for a transporter whose lc names that
 * unit. Nothing is cached: each call reads the entity store anew, so an offer is good only until
 * the state changes.
 */
#include "orders/PossibleTransportOrders.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/MovementAbility.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/LoadOrder.h"
#include "orders/UnloadOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/Mod.h"

#include <vector>

namespace orders
{

namespace
{

using components::ComponentType;
using gamerules::MovePermission;

// Only transporters that leave the map and come back take part.
bool leavesAndReturns(const components::ChildLinksComponent* links)
{
    // Null counts as no, so callers may pass the result of a lookup unchecked. Both flags must be
    // set.
    return links && links->transporter && links->lmou;
}

// Folds a movement rule's answer into yes or no. An answer that ends the move is still a yes,
// because a unit set down or a transporter coming to a stop has no further step to make here.
bool allows(MovePermission permission)
{
    return permission == MovePermission::Allowed || permission == MovePermission::AllowedEndsMove;
}

// Whether the cargo may be set down on the hex it stands on (with its transporter).
bool canUnload(uint32_t transporter, uint32_t cargo, state::EntityManager& entities,
    const staticmodel::World& world, logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo,
    logic::MoveInfo& moveInfo)
{
    const auto* mobility = entities.get<components::MobilityComponent>(cargo);
    const auto* allegiance = entities.get<components::AllegianceComponent>(cargo);
    // The movement ability gives the verdict and the allegiance fills the side fields, so cargo
    // lacking either is never offered for unloading.
    if (!mobility || !mobility->movementAbility || !allegiance)
        return false;
    const auto* sideRecord = entities.get<components::SideComponent>(allegiance->side);
    if (!sideRecord)
        return false;
    const staticmodel::Hex* hex = positionInfo.getHex(cargo);
    // The landing test also refuses null, which is why hex can be dereferenced at the end without
    // a check of its own.
    if (!isTransportLandingHex(hex))
        return false;
    const auto* obstruction = entities.get<components::ObstructionComponent>(cargo);
    const auto* hitPoints = entities.get<components::HitPointsComponent>(cargo);
    const auto* facing = entities.get<components::FacingComponent>(cargo);

    // The record describes the cargo as if it were entering the hex by itself. Two fields are
    // taken from the transporter instead: entity and closeAssaultMode.
    gamerules::MoverRecord mover;
    mover.sideRecord = sideRecord;
    mover.side = allegiance->side;
    // An obstruction is optional: without one the cargo has a null interpenetration type, an empty
    // edge mask and is not loadable.
    mover.interpenetrationType = obstruction ? obstruction->interpenetrationType : nullptr;
    mover.onlyKnown = false;
    mover.charge = 0;
    mover.quality = entities.get<components::QualityComponent>(cargo);
    mover.troopCategory = entityInfo.getTroopCategory(cargo);
    // The transporter stands in the hex already: it does not bar its own cargo.
    mover.entity = transporter;
    mover.edgeMask = obstruction ? obstruction->occupiedNeighbours : 0;
    mover.loadable = obstruction && obstruction->lt;
    mover.closeAssaultMode = moveInfo.getCloseAssaultMode(transporter);
    mover.childLinks = entities.get<components::ChildLinksComponent>(cargo);
    // The merge part repeats side, quality, category and child links from the fields above, so
    // those have to be filled first.
    mover.merge.troopCategory = mover.troopCategory;
    mover.merge.strength = hitPoints ? hitPoints->current : 0;
    mover.merge.rangedWeapon = entities.get<components::RangedWeaponComponent>(cargo);
    mover.merge.side = mover.side;
    mover.merge.army = allegiance->nation;
    mover.merge.quality = mover.quality;
    mover.merge.childLinks = mover.childLinks;
    mover.merge.noMorale = entityInfo.hasNoMoralePoints(cargo);
    mover.merge.blueprint = entities.getBlueprint(cargo);
    mover.disembarkHex = -1;
    // Cargo without a Facing component is judged as if it had facing index 0.
    const int facingIndex
        = facing ? staticmodel::facingFromVector(t2d::utils::Vec2(facing->x, facing->y)) : 0;
    gamerules::MoveKind kind = gamerules::MoveKind::Normal;
    // Only the returned permission decides; whatever kind holds after the call is not read.
    return allows(
        mobility->movementAbility->evaluateMove(mover, -1, hex->getIndex(), world, facingIndex, kind));
}

// The counterpart of findCargo: it looks for an empty link where that looks for a filled one.
// Permanent links are passed over even when empty, so a transporter with nothing but permanent
// links has no room.
bool hasFreeSlot(const components::ChildLinksComponent& links)
{
    for (const components::ChildLink& link : links.links)
        if (!link.permanent && link.entity == kNoCargo)
            return true;
    return false;
}

// Every other obstruction in the hex lets the transporter in to stop there.
bool hexLetsIn(uint32_t transporter, uint32_t unit, const staticmodel::Hex* hex,
    state::EntityManager& entities, logic::PositionInfo& positionInfo)
{
    const auto* own = entities.get<components::ObstructionComponent>(transporter);
    // Without an interpenetration type of its own the transporter cannot be barred by anyone, so
    // the hex need not be searched.
    if (!own || !own->interpenetrationType)
        return true;
    std::vector<uint32_t> present;
    positionInfo.getEntitiesInHex(hex, components::componentMask(ComponentType::Obstruction), present);
    for (uint32_t other : present) {
        // The unit is about to go aboard, so its own obstruction must not keep its transporter
        // out; nor may the transporter block itself.
        if (other == unit || other == transporter)
            continue;
        const auto* obstruction = entities.get<components::ObstructionComponent>(other);
        // The type of the entity already present goes first and that of the arriving transporter
        // second. Obstructions without a type are ignored, and one refusal is enough to bar the
        // hex.
        if (obstruction && obstruction->interpenetrationType
            && !allows(gamerules::interpenetrationPermission(
                obstruction->interpenetrationType, own->interpenetrationType)))
            return false;
    }
    return true;
}

} // namespace

bool isTransportLandingHex(const staticmodel::Hex* hex)
{
    if (!hex)
        return false;
    const staticmodel::HexTerrainType type = hex->getTerrain().getIndex();
    const staticmodel::SecondaryHexTerrainType secondary = hex->getSecondaryTerrainType();
    // Both layers must pass: a beach with fields qualifies, while open ground with any secondary
    // terrain other than fields does not.
    return (type == staticmodel::HexTerrainType::Open || type == staticmodel::HexTerrainType::Beach)
        && (secondary == staticmodel::SecondaryHexTerrainType::None
            || secondary == staticmodel::SecondaryHexTerrainType::Fields);
}

uint32_t findCargo(const state::EntityManager& entities, uint32_t transporter)
{
    const auto* links = entities.get<components::ChildLinksComponent>(transporter);
    if (!links)
        return kNoCargo;
    // The first match wins. With links permanent 4, empty, 9 and 12 the result is 9, so of several
    // carried units only the first is offered at a time.
    for (const components::ChildLink& link : links->links)
        if (!link.permanent && link.entity != kNoCargo)
            return link.entity;
    return kNoCargo;
}

void addPossibleUnloads(uint32_t transporter, state::EntityManager& entities, const staticmodel::World& world,
    PossibleOrderRecords& out, logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo,
    logic::MoveInfo& moveInfo, const staticmodel::Mod&)
{
    if (!leavesAndReturns(entities.get<components::ChildLinksComponent>(transporter)))
        return;
    const uint32_t cargo = findCargo(entities, transporter);
    // kNoCargo is a marker and not an entity, so it is ruled out before canUnload looks up
    // components with it.
    if (cargo == kNoCargo
        || !canUnload(transporter, cargo, entities, world, entityInfo, positionInfo, moveInfo))
        return;
    // The order names the transporter alone; the cargo is not part of it.
    out.push_back(std::make_shared<PossibleOrder>(std::make_shared<UnloadOrder>(transporter)));
}

void addPossibleLoads(uint32_t unit, state::EntityManager& entities, const staticmodel::World&,
    PossibleOrderRecords& out, logic::EntityInfo&, logic::PositionInfo& positionInfo, const staticmodel::Mod&)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(unit);
    if (!allegiance)
        return;
    const staticmodel::Hex* hex = positionInfo.getHex(unit);
    if (!isTransportLandingHex(hex))
        return;
    const auto* ownLinks = entities.get<components::ChildLinksComponent>(unit);
    // A unit that is itself a transporter is not taken aboard another one.
    if (ownLinks && ownLinks->transporter)
        return;
    const auto* parent = entities.get<components::ParentLinkComponent>(unit);
    // A unit with a parent is already carried or attached, and so cannot be loaded again.
    if (parent && parent->parent != kNoCargo)
        return;
    // Demanding these components up front is what allows the allegiance in the loop to be read
    // without a null check.
    const uint64_t needed = components::componentMask(
        ComponentType::Position, ComponentType::Move, ComponentType::Allegiance, ComponentType::Mobility);
    // The search runs over all child links because the connection is recorded on the transporter,
    // in lc, and not on the waiting unit.
    for (const auto& [id, component] : entities.getComponents(ComponentType::ChildLinks)) {
        const auto& links = static_cast<const components::ChildLinksComponent&>(*component);
        if (!entities.hasComponents(id, needed)
            || entities.get<components::AllegianceComponent>(id)->side != allegiance->side)
            continue;
        // A transporter with room is still passed over when its lc names a different unit.
        if (!leavesAndReturns(&links) || links.lc != unit)
            continue;
        // The hex tested is the unit's own, since the transporter comes to the unit. Its present
        // position plays no part.
        if (!hexLetsIn(id, unit, hex, entities, positionInfo))
            continue;
        if (hasFreeSlot(links))
            out.push_back(std::make_shared<PossibleOrder>(std::make_shared<LoadOrder>(id, unit)));
    }
}

namespace
{

// Whether the transporter with these links can set cargo down now.
bool unloadableWithLinks(uint32_t id, const components::ChildLinksComponent* links, uint32_t side,
    state::EntityManager& entities, logic::PositionInfo& positionInfo, logic::MoveInfo& moveInfo,
    logic::EntityInfo& entityInfo, const staticmodel::World& world, const staticmodel::Mod& mod)
{
    // Shared by collectUnloadableTransports and isUnloadableTransport so that both give the same
    // answer; each hands in the links it has already fetched.
    const auto* allegiance = entities.get<components::AllegianceComponent>(id);
    if (!allegiance || allegiance->side != side || !leavesAndReturns(links))
        return false;
    // Only games with action points apply this bar: a transporter that has made a close attack or
    // is blocked by its morale may not unload.
    if (mod.usesActionPoints()) {
        const auto* close = entities.get<components::CloseWeaponComponent>(id);
        if ((close && close->attacked) || entityInfo.isMoraleBlocked(id))
            return false;
    }
    const uint32_t cargo = findCargo(entities, id);
    return cargo != kNoCargo && canUnload(id, cargo, entities, world, entityInfo, positionInfo, moveInfo);
}

} // namespace

void collectUnloadableTransports(std::set<uint32_t>& out, state::EntityManager& entities,
    logic::PositionInfo& positionInfo, logic::MoveInfo& moveInfo, logic::EntityInfo& entityInfo,
    const staticmodel::World& world, bool relaxed, const staticmodel::Mod& mod)
{
    // The player's list of units still to act leaves transporters out.
    if (!relaxed)
        return;
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    // Without a turn counter there is no phasing side, so nothing is collected.
    if (counters.empty())
        return;
    const uint32_t side
        = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
    for (const auto& [id, component] : entities.getComponents(ComponentType::ChildLinks))
        if (unloadableWithLinks(id, static_cast<const components::ChildLinksComponent*>(component.get()), side,
                entities, positionInfo, moveInfo, entityInfo, world, mod))
            out.insert(id);
}

bool isUnloadableTransport(uint32_t entity, state::EntityManager& entities, logic::PositionInfo& positionInfo,
    logic::MoveInfo& moveInfo, logic::EntityInfo& entityInfo, const staticmodel::World& world, bool relaxed,
    const staticmodel::Mod& mod)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    const auto* links = entities.get<components::ChildLinksComponent>(entity);
    // These are the same gates as in collectUnloadableTransports; a change to one has to be made
    // in the other, or the two will disagree.
    if (!relaxed || counters.empty() || !links)
        return false;
    const uint32_t side
        = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
    return unloadableWithLinks(entity, links, side, entities, positionInfo, moveInfo, entityInfo, world, mod);
}

bool checkTransportOrder(const Order& order, state::EntityManager& entities, const staticmodel::World& world,
    logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo, logic::MoveInfo& moveInfo,
    const staticmodel::Mod& mod)
{
    // Instead of repeating the rules, the check generates the current offers and looks for the
    // order among them, so a new condition in a generator applies here too.
    PossibleOrderRecords offered;
    if (const auto* load = dynamic_cast<const LoadOrder*>(&order)) {
        // Load offers are generated per unit, so the unit named by the order is the key. If the
        // order names transporter 5 for unit 9 but the only offer for 9 is transporter 3, the
        // order is refused.
        addPossibleLoads(load->getUnit(), entities, world, offered, entityInfo, positionInfo, mod);
        for (const auto& possible : offered) {
            const auto* candidate = dynamic_cast<const LoadOrder*>(possible->order.get());
            if (candidate && candidate->entity() == load->entity() && candidate->getUnit() == load->getUnit())
                return true;
        }
        return false;
    }
    // Any order that is neither a load nor an unload is refused here.
    if (!dynamic_cast<const UnloadOrder*>(&order))
        return false;
    addPossibleUnloads(order.entity(), entities, world, offered, entityInfo, positionInfo, moveInfo, mod);
    for (const auto& possible : offered)
        if (possible->order && possible->order->equals(order))
            return true;
    return false;
}

} // namespace orders
