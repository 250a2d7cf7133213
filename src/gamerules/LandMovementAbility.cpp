/*
 * Judges single steps of a land mover from one hex to the next and answers with a permission:
 * allowed, allowed but ending the move, pass through only, or blocked. The constructor boils the
 * side terrain list down to a rule per type and a few type sets, which both step checks read.
 * evaluateMove is the full check: it works through leaving, obstructions, terrain and zones of
 * control, merges the partial verdicts and reports what kind of move the step would be.
 * evaluateTerrainStep asks for far less, only terrain, bridges, fixed obstacles and minefields.
 * Const methods still write to the shared buffers scratch_ and others_, so calls on one object
 * must not overlap.
 */
#include "gamerules/LandMovementAbility.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BridgeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Era.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/World.h"

namespace gamerules
{

using components::ComponentType;
using staticmodel::HexSideTerrainEffectType;
using staticmodel::HexSideTerrainType;
using staticmodel::HexTerrainType;
using staticmodel::TerrainEndsMovement;

namespace
{

// Bounds the index into sideTypeRules_: valid side terrain types run from 0 to one below this.
constexpr int kSideTypes = staticmodel::Hex::SIDE_TERRAIN_TYPES;

HexTerrainType terrainOf(const staticmodel::Hex& hex)
{
    return static_cast<HexTerrainType>(hex.getTerrainIndex());
}

// A missing neighbour counts as closed, so a hex at the map's border touches closed ground just
// like one beside a blocked hex.
bool isClosed(const staticmodel::Hex* hex)
{
    if (!hex)
        return true;
    const HexTerrainType type = terrainOf(*hex);
    return type == HexTerrainType::Impassable || type == HexTerrainType::Blocked;
}

bool isWater(const staticmodel::Hex& hex)
{
    return terrainOf(hex) == HexTerrainType::Water;
}

// Some neighbour of the hex is missing, impassable or blocked.
bool touchesClosed(const staticmodel::Hex& hex)
{
    for (int d = 0; d < 6; ++d)
        if (isClosed(hex.getNeighbour(d)))
            return true;
    return false;
}

// Some existing neighbour of the hex is land.
bool touchesLand(const staticmodel::Hex& hex)
{
    for (int d = 0; d < 6; ++d) {
        const staticmodel::Hex* next = hex.getNeighbour(d);
        if (next && !isClosed(next) && !isWater(*next))
            return true;
    }
    return false;
}

// These four types let a mover slip past an obstruction that makes way for road movement;
// followsRoad in evaluateMove walks the set built from them.
bool isRoad(int type)
{
    const auto t = static_cast<HexSideTerrainType>(type);
    return t == HexSideTerrainType::Road || t == HexSideTerrainType::PavedRoad
        || t == HexSideTerrainType::Trail || t == HexSideTerrainType::Motorway;
}

// Types with this effect act on the hex as a whole, so callers look for them on any side of the
// hex and not just on the side being crossed.
bool isHexTerrainEffect(int type)
{
    return staticmodel::HexSideTerrain::effectOf(static_cast<HexSideTerrainType>(type))
        == HexSideTerrainEffectType::HexTerrain;
}

// A bridge serves both ways along its axis: a stored direction of 1 matches steps in directions 1
// and 4. The sum is not wrapped at 6, so both ways are covered for stored directions 0 to 2. A
// step direction of -1, meaning no neighbour, matches no bridge.
bool aligned(int32_t bridgeDirection, int direction)
{
    return direction >= 0 && (direction == bridgeDirection || direction == bridgeDirection + 3);
}

} // namespace

// The relation is looked up in the thing's own table by the mover's index, so the order of the
// arguments matters. A relation without a case of its own blocks.
MovePermission interpenetrationPermission(
    const staticmodel::InterpenetrationType* thing, const staticmodel::InterpenetrationType* mover)
{
    // With no type on either side there is nothing to forbid the step; callers rely on this and
    // pass null types without testing them.
    if (!thing || !mover)
        return MovePermission::Allowed;
    switch (thing->getRelation(mover->getIndex())) {
    case staticmodel::InterpenetrationRelation::MovingNoStop:
        return MovePermission::Allowed;
    case staticmodel::InterpenetrationRelation::Moving:
        return MovePermission::AllowedEndsMove;
    case staticmodel::InterpenetrationRelation::MovingCannotStop:
        return MovePermission::PassThroughOnly;
    default:
        return MovePermission::Blocked;
    }
}

LandMovementAbility::LandMovementAbility(const staticmodel::HexSideTerrainList& sideTerrains,
    state::EntityManager& entities, const staticmodel::SecondaryHexTerrainList& secondaryTerrains,
    logic::MoveInfo& moves, logic::PositionInfo& positions, logic::EntityInfo& entityInfo,
    logic::CombatInfo& combat, const staticmodel::Mod& mod)
    : sideTerrains_(sideTerrains)
    , entities_(entities)
    , secondaryTerrains_(secondaryTerrains)
    , moves_(moves)
    , positions_(positions)
    , entityInfo_(entityInfo)
    , combat_(combat)
    , mod_(mod)
{
    // The list is complete and never changes once built, so what the terrain step
    // needs of it is read once here.
    for (int type = 0; type < kSideTypes; ++type) {
        // The list may have no entry for a type. Its rule then gets a null type and no ending of
        // the move, which reads as no restriction everywhere.
        const staticmodel::HexSideTerrain* terrain = sideTerrains.get(type);
        SideTypeRule& rule = sideTypeRules_[static_cast<size_t>(type)];
        rule.crossed = terrain ? terrain->getInterpenetrationType() : nullptr;
        rule.effect = terrain ? terrain->getHexTerrainEffect() : TerrainEndsMovement::None;
        rule.hexEffect = isHexTerrainEffect(type);
        // Without an interpenetration type a side terrain allows the step, and Allowed
        // changes no verdict; only a hex terrain effect's ending of the move is left.
        if (rule.crossed || (rule.hexEffect && rule.effect != TerrainEndsMovement::None))
            stepTypes_.add(type);
        // A type lands in at most one of these two sets, so evaluateMove never counts it both for
        // the whole hex and for the crossed side. A hex effect with neither type nor ending is
        // kept here but left out of stepTypes_.
        if (rule.hexEffect)
            hexEffectTypes_.add(type);
        else if (rule.crossed)
            crossedTypes_.add(type);
        if (isRoad(type))
            roadTypes_.add(type);
    }
}

// Sums up how the bridges in a hex lie to a step direction. One bridge that fits sets anyAligned,
// one that does not clears allAligned, so both matter when several bridges share a hex. It refills
// scratch_, so it must not be called from inside a loop over scratch_.
LandMovementAbility::Bridges LandMovementAbility::bridgesIn(const staticmodel::Hex& hex, int direction) const
{
    Bridges bridges;
    scratch_.clear();
    positions_.getEntitiesInHex(&hex, components::componentMask(ComponentType::Bridge), scratch_);
    for (uint32_t id : scratch_) {
        // The mask limits the lookup to entities that have the component, so the pointer is used
        // without a null test. The obstruction and hit point loops below rely on the same.
        const auto* bridge = entities_.get<components::BridgeComponent>(id);
        bridges.any = true;
        if (aligned(bridge->direction, direction))
            bridges.anyAligned = true;
        else
            bridges.allAligned = false;
    }
    return bridges;
}

// A type outside the table gives null, which interpenetrationPermission turns into Allowed.
const staticmodel::InterpenetrationType* LandMovementAbility::sideTerrainType(int type) const
{
    return type >= 0 && type < kSideTypes ? sideTypeRules_[static_cast<size_t>(type)].crossed : nullptr;
}

TerrainEndsMovement LandMovementAbility::sideTerrainEffect(int type) const
{
    return type >= 0 && type < kSideTypes ? sideTypeRules_[static_cast<size_t>(type)].effect
                                          : TerrainEndsMovement::None;
}

// Entities without allegiance get kNoSide, which evaluateMove tests for separately so that a
// neutral obstruction is not taken for an enemy.
uint32_t LandMovementAbility::sideOf(uint32_t entity) const
{
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    return allegiance ? allegiance->side : components::kNoSide;
}

bool LandMovementAbility::isLeader(uint32_t entity) const
{
    const auto* quality = entities_.get<components::QualityComponent>(entity);
    return quality && quality->leader;
}

// Boarding is only offered while the kind is still Normal, so once another obstruction in the hex
// has given the step a kind, a transporter looked at later is not boarded.
bool LandMovementAbility::canBoard(const MoverRecord& mover, uint32_t transport, MoveKind kind) const
{
    const auto* links = entities_.get<components::ChildLinksComponent>(transport);
    if (!links || !links->transporter || kind != MoveKind::Normal || !mover.loadable)
        return false;
    const uint32_t side = sideOf(transport);
    // A transporter without allegiance takes movers of any side; one with allegiance takes only
    // its own.
    if (entities_.get<components::AllegianceComponent>(transport) && side != mover.side)
        return false;
    // Without a spec the transporter carries a single unit.
    const int32_t capacity = links->transporterSpec ? links->transporterSpec->getCapacity() : 1;
    bool empty = false;
    int32_t occupied = 0;
    // Permanent links count neither as room nor as load. A free link alone is not enough: with
    // capacity 2 and three ordinary links, two of them filled, there is an empty one, but 2 is not
    // below 2 and the mover stays out.
    for (const components::ChildLink& link : links->links) {
        if (link.permanent)
            continue;
        if (link.entity == state::kNoEntity)
            empty = true;
        else
            ++occupied;
    }
    return empty && occupied < capacity;
}

// Both parts are needed: a land transporter has links but no sea movement, and a ship that carries
// nothing has no transporter links.
bool LandMovementAbility::isSeaTransport(uint32_t entity) const
{
    const auto* links = entities_.get<components::ChildLinksComponent>(entity);
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    return links && links->transporter && mobility
        && mobility->getMovementAbilityType() == components::MovementAbilityType::Sea;
}

// Each stage yields its own verdict, and these are merged before the zones of control are applied.
// The kind is written along the way and may already be changed when the step is refused, so it
// means something only with a verdict other than Blocked.
MovePermission LandMovementAbility::evaluateMove(const MoverRecord& mover, int32_t from, int32_t to,
    const staticmodel::World& world, int facing, MoveKind& kind) const
{
    kind = MoveKind::Normal;
    const staticmodel::Hex* target = world.getHex(to);
    if (!target)
        return MovePermission::Blocked;
    // A null origin means that the mover arrives from off the map. The direction k is then -1, as
    // it is for two hexes that are not neighbours, and side crossing checks are skipped.
    const staticmodel::Hex* origin = world.getHex(from);
    const int k = origin ? origin->getDirectionOf(target) : -1;
    // A mover with a non-zero edge mask is judged by its surroundings too: obstructions are also
    // gathered from neighbouring hexes, zones of control are asked for the neighbours, and a hex
    // touching closed ground is refused.
    const bool edges = mover.edgeMask != 0;

    // Bridges in the hex entered.
    const Bridges targetBridges = bridgesIn(*target, k);
    // Water needs a bridge along the step. The flag is not acted on at once, because disembarking,
    // stepping off a ship or arriving aboard one may still clear it.
    bool waterNoBridge = isWater(*target) && !targetBridges.anyAligned;
    const bool blockedByEdge = edges && touchesClosed(*target);

    // Leaving.
    MovePermission leave = MovePermission::Allowed;
    // The ship that the mover steps off or arrives on. It and the entities linked to it are later
    // left out of the obstructions, as they would otherwise stand in their own passenger's way.
    uint32_t carrier = state::kNoEntity;
    // Whether the step follows a road: out along the facing, or, arriving from off
    // the map, onto a hex with a road on any side. Asked only when an obstruction
    // lets movers on a road through.
    const auto followsRoad = [&] {
        for (const int type : roadTypes_)
            if (origin ? facing >= 0 && facing < 6 && origin->hasSideTerrainEitherSideUnchecked(type, facing)
                       : target->hasSideTerrainOnAnySide(type))
                return true;
        return false;
    };
    if (origin) {
        others_.clear();
        const uint64_t obstruction = components::componentMask(ComponentType::Obstruction);
        if (edges)
            positions_.getEntitiesInHexAndNeighbours(origin, obstruction, others_);
        else
            positions_.getEntitiesInHex(origin, obstruction, others_);
        for (uint32_t id : others_)
            if (entities_.get<components::ObstructionComponent>(id)->endsMovement
                == TerrainEndsMovement::OnEnterAndLeave)
                leave = MovePermission::AllowedEndsMove;

        // A step from the disembark hex to a hex beside land lifts the water refusal, but that hex
        // may only be passed through, so the path has to go on from there.
        if (mover.disembarkHex >= 0 && from == mover.disembarkHex) {
            if (touchesLand(*target)) {
                leave = combineMovePermission(leave, MovePermission::PassThroughOnly);
                waterNoBridge = false;
            }
        } else if (isWater(*origin) && isWater(*target)) {
            // Stepping off a ship towards the shore.
            others_.clear();
            positions_.getEntitiesInHex(
                origin, components::componentMask(ComponentType::ChildLinks), others_);
            for (uint32_t id : others_) {
                if (id == mover.entity || !isSeaTransport(id))
                    continue;
                // The step must follow the ship's own facing: with the ship facing direction 2,
                // only a step with k equal to 2 counts. Figures that turn as symbols, in a mod
                // with symbol view, may be left in any direction.
                bool facingStep = false;
                if (const auto* facingOf = entities_.get<components::FacingComponent>(id))
                    facingStep = staticmodel::facingFromVector({ facingOf->x, facingOf->y }) == k;
                if (const staticmodel::FigureRules* figure = entities_.getFigure(id);
                    mod_.supportsSymbolView() && figure && figure->turnsAsSymbol())
                    facingStep = true;
                if (facingStep && touchesLand(*target)) {
                    leave = combineMovePermission(leave, MovePermission::PassThroughOnly);
                    carrier = id;
                    waterNoBridge = false;
                }
            }
        }

        // In mode 1 a step that starts in an enemy zone of control ends the move. The zone tests
        // at the end treat entering one the same way, while mode 2 refuses to enter at all.
        if (mover.closeAssaultMode == 1 && moves_.isHexInEnemyZoneOfControl(mover.side, from))
            leave = combineMovePermission(leave, MovePermission::AllowedEndsMove);

        bool bridgeOnly = false;
        // Looked at only while nothing has restricted leaving so far. The first type that settles
        // the question ends the loop, so later types in the set are not consulted.
        if (leave == MovePermission::Allowed) {
            for (const int type : hexEffectTypes_) {
                if (!origin->hasSideTerrainOnAnySide(type))
                    continue;
                // A bridge along the facing carries the mover over terrain that would otherwise
                // end its move on leaving.
                if (sideTerrainEffect(type) == TerrainEndsMovement::OnEnterAndLeave) {
                    leave = bridgesIn(*origin, facing).anyAligned ? MovePermission::Allowed
                                                                  : MovePermission::AllowedEndsMove;
                    break;
                }
                // The mover could not stand on this terrain by its own type, so the bridges in the
                // hex decide how it may leave.
                if (interpenetrationPermission(sideTerrainType(type), mover.interpenetrationType)
                    == MovePermission::Blocked) {
                    bridgeOnly = true;
                    break;
                }
            }
        }
        // One bridge running another way than the facing is enough to refuse the step here, even
        // when a second bridge in the hex does fit.
        if ((bridgeOnly || isWater(*origin)) && !bridgesIn(*origin, facing).allAligned)
            leave = MovePermission::Blocked;
    } else {
        // Arriving from off the map.
        if (isWater(*target)) {
            // Arriving on water from off the map takes a ship in the target hex: either one that
            // already holds the mover, or one of its side with a free link that is not permanent.
            // The first match wins, and only the second case makes the step a boarding.
            others_.clear();
            positions_.getEntitiesInHex(
                target, components::componentMask(ComponentType::ChildLinks), others_);
            bool found = false;
            for (uint32_t id : others_) {
                if (id == mover.entity || !isSeaTransport(id))
                    continue;
                const auto* links = entities_.get<components::ChildLinksComponent>(id);
                for (const components::ChildLink& link : links->links) {
                    if (link.entity == mover.entity && mover.entity != state::kNoEntity) {
                        carrier = id;
                        found = true;
                    } else if (link.entity == state::kNoEntity && !link.permanent
                        && sideOf(id) == mover.side) {
                        carrier = id;
                        kind = MoveKind::BoardTransport;
                        found = true;
                    }
                    if (found)
                        break;
                }
                if (found) {
                    waterNoBridge = false;
                    break;
                }
            }
        }
    }

    // Early refusal.
    if (blockedByEdge || isClosed(target) || waterNoBridge)
        return MovePermission::Blocked;

    // Entering obstructions.
    MovePermission enter = MovePermission::Allowed;
    // A mover without an interpenetration type skips this whole stage: no obstruction or crossed
    // side terrain hinders it, and the kind stays as the arrival check left it.
    if (mover.interpenetrationType) {
        others_.clear();
        const uint64_t obstruction = components::componentMask(ComponentType::Obstruction);
        if (edges)
            positions_.getEntitiesInHexAndNeighbours(target, obstruction, others_);
        else
            positions_.getEntitiesInHex(target, obstruction, others_);
        const auto* carrierLinks
            = carrier != state::kNoEntity ? entities_.get<components::ChildLinksComponent>(carrier) : nullptr;
        // The mover's data is filled in once before the loop, since the same description is held
        // against each obstruction.
        logic::MergeDescription merging = mover.merge;
        merging.side = mover.side;
        merging.quality = mover.quality;
        merging.childLinks = mover.childLinks;
        merging.troopCategory = mover.troopCategory;
        for (uint32_t o : others_) {
            if (o == mover.entity || o == carrier)
                continue;
            if (carrierLinks) {
                bool child = false;
                for (const components::ChildLink& link : carrierLinks->links)
                    child = child || link.entity == o;
                if (child)
                    continue;
            }
            const auto* obstructionOf = entities_.get<components::ObstructionComponent>(o);
            if (!obstructionOf->interpenetrationType)
                continue;
            // An entity attached to a parent is passed over, so it neither blocks the step nor
            // offers a merge or a place aboard.
            const auto* parent = entities_.get<components::ParentLinkComponent>(o);
            if (parent && parent->parent != state::kNoEntity)
                continue;
            if (positions_.isAirborne(o) || (obstructionOf->ro && followsRoad()))
                continue;

            // Merging needs a hex to come from; a mover arriving from off the map cannot merge.
            const bool merge = origin && entityInfo_.canMergeWith(merging, o);
            MovePermission p
                = interpenetrationPermission(obstructionOf->interpenetrationType, mover.interpenetrationType);
            // An obstruction that is freely crossable by type but ends movement is downgraded
            // here. This also sends it to the second branch below, where knowledge, boarding and
            // merging are weighed. Stricter relations stay as they are.
            if ((p == MovePermission::Allowed || p == MovePermission::AllowedEndsMove)
                && obstructionOf->endsMovement != TerrainEndsMovement::None)
                p = MovePermission::AllowedEndsMove;
            const uint32_t side = sideOf(o);
            const bool enemy = side != mover.side && side != components::kNoSide;
            bool board = false;
            // A freely crossable obstruction adds no restriction unless it is an enemy. Enemy
            // leaders are let off in mods that use action points.
            if (p == MovePermission::Allowed) {
                if (enemy && !(isLeader(o) && mod_.usesActionPoints()))
                    enter = MovePermission::Blocked;
            } else {
                if (!isKnownTo(mover, entities_, o, to))
                    continue;
                board = canBoard(mover, o, kind);
                // An enemy that is neither leader nor minefield refuses the step whatever the
                // relation between the types says.
                if (enemy && !isLeader(o) && !combat_.isMinefield(o)) {
                    enter = MovePermission::Blocked;
                } else if (board || merge) {
                    // Boarding or merging takes the place of the type relation: a friendly
                    // transporter whose relation is Blocked can still be entered, and the move
                    // ends there.
                    enter = combineMovePermission(enter, MovePermission::AllowedEndsMove);
                } else if (enemy && isLeader(o) && !entities_.get<components::RangedWeaponComponent>(o)
                    && !entities_.get<components::CloseWeaponComponent>(o)
                    && static_cast<int32_t>(mod_.getEra()) <= static_cast<int32_t>(staticmodel::Era::ACW)) {
                    // In the eras up to ACW an enemy leader without weapons does not hinder the
                    // mover at all, except in Medieval, where the type relation still applies.
                    if (mod_.getEra() == staticmodel::Era::Medieval)
                        enter = combineMovePermission(enter, p);
                } else {
                    enter = combineMovePermission(enter, p);
                }
            }

            // Special kinds.
            const bool hasHitPoints = entities_.get<components::HitPointsComponent>(o) != nullptr;
            // A leader joins an entity that has a leader variant; otherwise it may not stop with
            // one that has hit points. Artillery works alike, except that action point mods let it
            // stop. The kind is overwritten per obstruction, so the last match decides.
            if (mover.quality && mover.quality->leader) {
                if (entityInfo_.getLeaderVariantBlueprint(o))
                    kind = MoveKind::JoinLeader;
                else if (hasHitPoints)
                    enter = combineMovePermission(enter, MovePermission::PassThroughOnly);
            } else if (mover.troopCategory == logic::kTroopArtillery) {
                if (entityInfo_.getArtilleryVariantBlueprint(o))
                    kind = MoveKind::AttachArtillery;
                else if (!mod_.usesActionPoints() && hasHitPoints)
                    enter = combineMovePermission(enter, MovePermission::PassThroughOnly);
            } else if (board) {
                // Boarding is tested before merging and wins when both are possible.
                kind = MoveKind::BoardTransport;
            } else if (merge) {
                kind = MoveKind::Merge;
            }
        }

        // A direction of 0 or more proves that the origin exists and that the side index is valid,
        // which the unchecked lookup needs.
        if (k >= 0)
            for (const int type : crossedTypes_)
                if (origin->hasSideTerrainEitherSideUnchecked(type, k))
                    enter = combineMovePermission(
                        enter, interpenetrationPermission(sideTerrainType(type), mover.interpenetrationType));

        // Joining or attaching is dropped when another leader, or other artillery, is already in
        // the hex. The step then becomes a normal one, but the restrictions gathered above remain.
        if (kind == MoveKind::JoinLeader || kind == MoveKind::AttachArtillery) {
            scratch_.clear();
            positions_.getEntitiesInHex(target, 0, scratch_);
            for (uint32_t id : scratch_) {
                if (id == mover.entity)
                    continue;
                if ((kind == MoveKind::JoinLeader && isLeader(id))
                    || (kind == MoveKind::AttachArtillery
                        && entityInfo_.getTroopCategory(id) == logic::kTroopArtillery)) {
                    kind = MoveKind::Normal;
                    break;
                }
            }
        }
        if (enter == MovePermission::Blocked)
            return MovePermission::Blocked;
    }

    // Terrain.
    MovePermission fromTerrain = MovePermission::Allowed;
    if (origin) {
        const staticmodel::SecondaryHexTerrain& secondary = origin->getSecondaryTerrain();
        if (secondary.getType() == staticmodel::SecondaryHexTerrainType::Impassable)
            fromTerrain = MovePermission::Blocked;
        else if (secondary.getEndsMovement() == TerrainEndsMovement::OnEnterAndLeave)
            fromTerrain = MovePermission::AllowedEndsMove;
    }
    // Entering reacts to any ending of movement but None, whereas the hex being left counts only
    // with OnEnterAndLeave.
    const staticmodel::SecondaryHexTerrain& secondary = target->getSecondaryTerrain();
    MovePermission terrain = fromTerrain;
    if (secondary.getType() == staticmodel::SecondaryHexTerrainType::Impassable)
        terrain = MovePermission::Blocked;
    else if (secondary.getEndsMovement() != TerrainEndsMovement::None)
        terrain = MovePermission::AllowedEndsMove;
    terrain = combineMovePermission(
        terrain, interpenetrationPermission(secondary.getInterpenetrationType(), mover.interpenetrationType));
    // A bridge along the step spares the mover the hex terrain effects of the target, both their
    // refusals and their ending of the move. The secondary terrain above still counts.
    if (!targetBridges.anyAligned)
        for (const int type : hexEffectTypes_) {
            if (!target->hasSideTerrainOnAnySide(type))
                continue;
            terrain = combineMovePermission(
                terrain, interpenetrationPermission(sideTerrainType(type), mover.interpenetrationType));
            if (sideTerrainEffect(type) != TerrainEndsMovement::None)
                terrain = combineMovePermission(terrain, MovePermission::AllowedEndsMove);
        }
    // Only climbing ends the move: going from elevation 1 to 2 does, going from 2 to 1 or staying
    // level does not.
    if (mod_.hillsEndMovement() && origin && origin->getElevation() < target->getElevation())
        terrain = combineMovePermission(terrain, MovePermission::AllowedEndsMove);

    // Zones of control.
    MovePermission result = combineMovePermission(leave, combineMovePermission(enter, terrain));
    if (result == MovePermission::Blocked)
        return result;
    const bool charge = mover.charge == 1;
    if (edges) {
        // A mover limited to what it knows is judged by visible enemy zones only.
        const bool z = mover.onlyKnown ? moves_.isNeighbourInVisibleEnemyZoneOfControl(mover.side, to)
                                       : moves_.isNeighbourInEnemyZoneOfControl(mover.side, to);
        if (charge)
            result = combineMovePermission(
                result, z ? MovePermission::AllowedEndsMove : MovePermission::PassThroughOnly);
        else if (z && mover.closeAssaultMode == 1)
            result = combineMovePermission(result, MovePermission::AllowedEndsMove);
        else if (z && mover.closeAssaultMode == 2)
            result = MovePermission::Blocked;
    } else {
        const bool z = mover.onlyKnown ? moves_.isHexInVisibleEnemyZoneOfControl(mover.side, to)
                                       : moves_.isHexInEnemyZoneOfControl(mover.side, to);
        // A charge has to finish at an enemy: a zone of control ends it there, and a hex without
        // one may only be passed through.
        if (charge) {
            if (z) {
                result = combineMovePermission(result, MovePermission::AllowedEndsMove);
            } else {
                // An enemy that exerts no zone of control still gives a charge its target.
                bool enemyNext = false;
                scratch_.clear();
                positions_.getEntitiesInNeighbours(target,
                    components::componentMask(ComponentType::Allegiance, ComponentType::HitPoints), scratch_);
                for (uint32_t id : scratch_) {
                    // Only an entity of another side that is still alive and exerts no zone itself
                    // counts; those that do exert one were covered by the zone test above.
                    const uint32_t side = sideOf(id);
                    const auto* hitPoints = entities_.get<components::HitPointsComponent>(id);
                    if (side != mover.side && hitPoints->current > 0 && !hitPoints->zoc)
                        enemyNext = true;
                }
                if (!enemyNext)
                    result = combineMovePermission(result, MovePermission::PassThroughOnly);
            }
        } else if (z && mover.closeAssaultMode == 1) {
            result = combineMovePermission(result, MovePermission::AllowedEndsMove);
        } else if (z && mover.closeAssaultMode == 2) {
            result = MovePermission::Blocked;
        }
    }
    // A charge may not finish by climbing aboard a transporter.
    if (result == MovePermission::AllowedEndsMove && charge && kind == MoveKind::BoardTransport)
        result = MovePermission::Blocked;
    return result;
}

// Works from the mover's type alone, without a mover entity, so sides, boarding, merging and zones
// of control play no part in the answer.
MovePermission LandMovementAbility::evaluateTerrainStep(const staticmodel::InterpenetrationType* moverType,
    int32_t from, int32_t to, const staticmodel::World& world, bool hasEdges,
    const components::ChildLinksComponent*) const
{
    const staticmodel::Hex* target = world.getHex(to);
    if (!target)
        return MovePermission::Blocked;
    const staticmodel::Hex* origin = world.getHex(from);
    const int k = origin ? origin->getDirectionOf(target) : -1;
    if ((hasEdges && touchesClosed(*target)) || terrainOf(*target) == HexTerrainType::Blocked)
        return MovePermission::Blocked;
    if (isWater(*target) && !bridgesIn(*target, k).anyAligned)
        return MovePermission::Blocked;
    MovePermission p = MovePermission::Allowed;
    // Without a type, side terrain and fixed obstacles do not hinder the step, but minefields and
    // the secondary terrain checks below still apply.
    if (moverType) {
        if (k >= 0)
            for (const int type : stepTypes_) {
                const SideTypeRule& rule = sideTypeRules_[static_cast<size_t>(type)];
                // A hex effect is looked for on any side of the target, other types only on the
                // side between the two hexes. A road bank on the far side of the target would thus
                // matter only as a hex effect.
                if (rule.hexEffect) {
                    if (!target->hasSideTerrainOnAnySide(type))
                        continue;
                    p = combineMovePermission(p, interpenetrationPermission(rule.crossed, moverType));
                    if (rule.effect != TerrainEndsMovement::None)
                        p = combineMovePermission(p, MovePermission::AllowedEndsMove);
                } else if (origin->hasSideTerrainEitherSideUnchecked(type, k)) {
                    p = combineMovePermission(p, interpenetrationPermission(rule.crossed, moverType));
                }
            }
        p = combineMovePermission(p, interpenetrationPermission(moves_.getFixedObstacle(to), moverType));
    }
    // A minefield refuses the step whatever the mover's type, even when that type is null.
    if (p == MovePermission::Blocked || moves_.hexHasMinefield(to))
        return MovePermission::Blocked;
    const bool ends = target->getSecondaryTerrain().getEndsMovement() != TerrainEndsMovement::None
        || (origin
            && origin->getSecondaryTerrain().getEndsMovement() == TerrainEndsMovement::OnEnterAndLeave);
    // The mover may not stop in this hex, yet the terrain would force it to, so the two together
    // leave no legal step.
    if (p == MovePermission::PassThroughOnly)
        return ends ? MovePermission::Blocked : MovePermission::PassThroughOnly;
    if (ends || p == MovePermission::AllowedEndsMove)
        return MovePermission::AllowedEndsMove;
    return MovePermission::Allowed;
}

} // namespace gamerules
