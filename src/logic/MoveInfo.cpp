/*
 * Answers movement questions: enemy zones of control, fixed obstacles, formation changes on
 * entering a hex, and a unit's movement allowance. The zone, obstacle and minefield data are
 * caches that rebuild() recomputes from the entity tables, when the world is set, on reset and
 * after each completed action. The zone queries read these caches, while the formation and
 * allowance queries look at the entities directly. setWorld must come first, since without a world
 * rebuild() does nothing and the zone queries answer false. A change to the entities shows in the
 * caches only after the next rebuild.
 */
#include "logic/MoveInfo.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "events/EventManager.h"
#include "logic/AttachedChildren.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

namespace logic
{

using components::ComponentType;
using components::MorphTo;
using components::NapoleonicFormation;
using staticmodel::HexSideTerrainType;

namespace
{

// Hex queries filtered with this mask return only entities that have an obstruction, so the
// callers dereference that component without a check.
constexpr uint64_t kObstructionMask = components::componentMask(ComponentType::Obstruction);

// Whether a mover of that interpenetration type may end its move in a hex that
// holds the thing: the thing lets it in and lets it stop there. Without a type
// on either side nothing stands in the way.
bool mayStopBeside(
    const staticmodel::InterpenetrationType* thing, const staticmodel::InterpenetrationType* mover)
{
    if (!thing || !mover)
        return true;
    const staticmodel::InterpenetrationRelation relation = thing->getRelation(mover->getIndex());
    return relation == staticmodel::InterpenetrationRelation::MovingNoStop
        || relation == staticmodel::InterpenetrationRelation::Moving;
}

// A stream or ditch on any side disorders the whole hex, whichever side the unit comes in by.
bool isDisorderingGround(const staticmodel::Hex& hex)
{
    return hex.getSecondaryTerrain().isDisordering()
        || hex.hasSideTerrainOnAnySide(static_cast<int>(HexSideTerrainType::Stream))
        || hex.hasSideTerrainOnAnySide(static_cast<int>(HexSideTerrainType::Ditch));
}

// The side must be a real direction. getEntryMorph rules out -1 before it calls this.
bool isRoadSide(const staticmodel::Hex& hex, int side)
{
    for (HexSideTerrainType road : { HexSideTerrainType::Road, HexSideTerrainType::PavedRoad,
             HexSideTerrainType::Trail, HexSideTerrainType::Motorway })
        if (hex.hasSideTerrain(side, static_cast<int>(road)))
            return true;
    return false;
}

// These two formations are already loose, so disordering ground and Unformed obstructions ask no
// change of them.
bool inOpenOrderOrUnformed(NapoleonicFormation formation)
{
    return formation == NapoleonicFormation::OpenOrder || formation == NapoleonicFormation::Unformed;
}

} // namespace

// The world and the EntityInfo arrive later through their setters, and the caches stay empty until
// setWorld.
MoveInfo::MoveInfo(state::EntityManager& entities, PositionInfo& positions, scripting::EventManager& events,
    const staticmodel::Mod& mod)
    : entities_(entities)
    , positions_(positions)
    , events_(events)
    , mod_(mod)
{
    // The callback holds this object, so the destructor has to unsubscribe it or a later event
    // would call into a dead object.
    events_.subscribe(scripting::EventId::ActionCompleted, this, [this] { rebuild(); });
}

MoveInfo::~MoveInfo()
{
    events_.unsubscribe(scripting::EventId::ActionCompleted, this);
}

// The first call wins and later ones are ignored. Until it is set, getEntryMorph can't ask for
// OpenOrder on disordering ground and falls back to Unformed.
void MoveInfo::setEntityInfo(EntityInfo& entityInfo)
{
    if (!entityInfo_)
        entityInfo_ = &entityInfo;
}

// Keeps only a pointer, so the world must outlive its use here. Zones are made for the sides that
// exist now; a side added later has none, and its units are passed over until setWorld runs again.
void MoveInfo::setWorld(const staticmodel::World& world)
{
    world_ = &world;
    zones_.clear();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Side))
        zones_.emplace(id, SideZoneOfControl(world, id));
    // Has to follow the filling of zones_, because rebuild() refills existing zones and creates
    // none.
    rebuild();
}

// Recomputes the contents but keeps the world and the set of sides.
void MoveInfo::reset()
{
    rebuild();
}

// Afterwards the zone queries answer false and getFixedObstacle null. Pointers handed out earlier
// by getSideZoneOfControl are no longer valid.
void MoveInfo::clearWorld()
{
    world_ = nullptr;
    zones_.clear();
    fixedObstacles_.clear();
    minefieldHexes_.clear();
}

// Recomputes everything from scratch in three passes: fixed obstacles, minefields, then zones of
// control. Nothing is carried over from the previous state.
void MoveInfo::rebuild()
{
    if (!world_)
        return;
    // Gives each hex a null entry and drops old ones. A negative hex count is treated as zero.
    fixedObstacles_.assign(static_cast<size_t>(std::max(world_->getHexCount(), 0)), nullptr);
    // Read-only walks: components an entity shares with its blueprint are read
    // where they lie instead of being copied for it. The walks go up the ids,
    // so the other types are looked up with cursors that go up with them.
    using Cursor = state::ComponentTable::Cursor;
    Cursor moves(entities_.getComponents(ComponentType::Move));
    Cursor hitPointsOf(entities_.getComponents(ComponentType::HitPoints));
    entities_.getComponents(ComponentType::Obstruction)
        .visit([&](uint32_t id, const components::Component& component) {
            // Something that can move or has hit points is not a fixed obstacle. When the first
            // seek succeeds the second cursor stays behind, which does no harm because the ids
            // only go up.
            if (moves.seek(id) || hitPointsOf.seek(id))
                return;
            // Each hex holds one type, so with several fixed obstructions in a hex the one visited
            // last, with the highest id, is kept.
            if (const staticmodel::Hex* hex = positions_.getHex(id))
                fixedObstacles_[static_cast<size_t>(hex->getIndex())]
                    = static_cast<const components::ObstructionComponent&>(component).interpenetrationType;
        });

    minefieldHexes_.clear();
    entities_.getComponents(ComponentType::CloseWeapon)
        .visit([this](uint32_t id, const components::Component& component) {
            const auto& close = static_cast<const components::CloseWeaponComponent&>(component);
            if (!close.weaponSpec || !close.weaponSpec->isMinefield())
                return;
            if (const staticmodel::Hex* hex = positions_.getHex(id))
                minefieldHexes_.insert(hex->getIndex());
        });

    // The zones are emptied rather than recreated, so pointers from getSideZoneOfControl stay
    // usable across a rebuild.
    for (auto& [side, zone] : zones_)
        zone.clear();
    if (zones_.empty())
        return;
    Cursor allegiances(entities_.getComponents(ComponentType::Allegiance));
    Cursor parents(entities_.getComponents(ComponentType::ParentLink));
    Cursor obstructions(entities_.getComponents(ComponentType::Obstruction));
    entities_.getComponents(ComponentType::HitPoints)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto& hitPoints = static_cast<const components::HitPointsComponent&>(component);
            // Only living units flagged for it exert a zone.
            if (!hitPoints.zoc || hitPoints.current <= 0)
                return;
            const auto* allegiance
                = static_cast<const components::AllegianceComponent*>(allegiances.seek(id));
            if (!allegiance)
                return;
            // An allegiance to a side without a zone object is passed over instead of adding one
            // here.
            const auto zone = zones_.find(allegiance->side);
            if (zone == zones_.end())
                return;
            // Carried units and units in the air hold no zone.
            const auto* parent = static_cast<const components::ParentLinkComponent*>(parents.seek(id));
            // A parent link that names no entity means the unit isn't carried, so having the
            // component is not enough to exclude it.
            if (parent && parent->parent != state::kNoEntity)
                return;
            const staticmodel::Hex* hex = positions_.getHex(id);
            if (!hex || positions_.isAirborne(id))
                return;
            const auto* obstruction
                = static_cast<const components::ObstructionComponent*>(obstructions.seek(id));
            // A unit without an obstruction occupies no neighbouring hexes, hence 0.
            zone->second.exertFrom(*hex, obstruction ? obstruction->occupiedNeighbours : 0);
        });
}

// Null for a side that had no zone when the world was set. The zone's contents change with each
// rebuild, and the pointer lasts until the next setWorld or clearWorld.
const SideZoneOfControl* MoveInfo::getSideZoneOfControl(uint32_t side) const
{
    const auto found = zones_.find(side);
    return found == zones_.end() ? nullptr : &found->second;
}

// Every side other than the given one counts as an enemy; no alliances are considered.
bool MoveInfo::isHexInEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const
{
    if (!world_)
        return false;
    for (const auto& [other, zone] : zones_)
        if (other != side && zone.isInZone(hexIndex))
            return true;
    return false;
}

// Narrower than isHexInEnemyZoneOfControl: the hex must lie in an enemy zone, and the side must
// also see a neighbouring hex which that same enemy occupies. An enemy zone with no visible
// occupant next to the hex is not reported.
bool MoveInfo::isHexInVisibleEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const
{
    if (!world_)
        return false;
    const staticmodel::Hex* hex = world_->getHex(hexIndex);
    if (!hex)
        return false;
    const auto* viewer = entities_.get<components::SideComponent>(side);
    // A missing side record or an index outside the visibility list counts as not seen.
    auto sees = [&](int32_t index) {
        return viewer && index >= 0 && static_cast<size_t>(index) < viewer->visibility.size()
            && viewer->visibility[static_cast<size_t>(index)];
    };
    for (const auto& [other, zone] : zones_) {
        if (other == side || !zone.isInZone(hexIndex))
            continue;
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = hex->getNeighbour(direction);
            // At the map edge a neighbour may be null, so that is tested before its index is used.
            if (next && zone.isOccupied(next->getIndex()) && sees(next->getIndex()))
                return true;
        }
    }
    return false;
}

// Looks at the neighbours only, so a hex that is itself in an enemy zone can still give false.
bool MoveInfo::isNeighbourInEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const
{
    const staticmodel::Hex* hex = world_ ? world_->getHex(hexIndex) : nullptr;
    if (!hex)
        return false;
    for (int direction = 0; direction < 6; ++direction) {
        const staticmodel::Hex* next = hex->getNeighbour(direction);
        if (next && isHexInEnemyZoneOfControl(side, next->getIndex()))
            return true;
    }
    return false;
}

// The same walk as isNeighbourInEnemyZoneOfControl, but a neighbour counts only if the side can
// see an occupant behind the zone.
bool MoveInfo::isNeighbourInVisibleEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const
{
    const staticmodel::Hex* hex = world_ ? world_->getHex(hexIndex) : nullptr;
    if (!hex)
        return false;
    for (int direction = 0; direction < 6; ++direction) {
        const staticmodel::Hex* next = hex->getNeighbour(direction);
        if (next && isHexInVisibleEnemyZoneOfControl(side, next->getIndex()))
            return true;
    }
    return false;
}

bool MoveInfo::isEntityInEnemyZoneOfControl(uint32_t entity) const
{
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    // Without a world the position is not looked up at all, and the answer is false.
    const staticmodel::Hex* hex = world_ ? positions_.getHex(entity) : nullptr;
    if (!allegiance || !hex)
        return false;
    if (isHexInEnemyZoneOfControl(allegiance->side, hex->getIndex()))
        return true;
    // A unit that also occupies neighbouring hexes is caught when any neighbour of its own hex is
    // in an enemy zone. A unit in a single hex is judged by that hex alone.
    const auto* obstruction = entities_.get<components::ObstructionComponent>(entity);
    return obstruction && obstruction->occupiedNeighbours != 0
        && isNeighbourInEnemyZoneOfControl(allegiance->side, hex->getIndex());
}

// Null covers an index out of range, a hex without a fixed obstacle and an obstacle without a
// type, so callers can't tell these apart.
const staticmodel::InterpenetrationType* MoveInfo::getFixedObstacle(int32_t hexIndex) const
{
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= fixedObstacles_.size())
        return nullptr;
    return fixedObstacles_[static_cast<size_t>(hexIndex)];
}

// Returns whether the unit must change formation to enter, with the target in out. The ground is
// judged first, then each obstruction in the hex. Use out only when the result is true, since it
// may name a formation even when no change is needed.
bool MoveInfo::getEntryMorph(
    uint32_t entity, const staticmodel::Hex* from, const staticmodel::Hex* to, MorphTo& out) const
{
    out = MorphTo::Standard;
    const auto* morphable = entities_.get<components::MorphableComponent>(entity);
    // Units whose morph type is Dismount are never made to change here.
    if (!world_ || !to || !morphable || morphable->morphType == components::MorphType::Dismount)
        return false;
    const auto* defence = entities_.get<components::NapoleonicDefenceComponent>(entity);
    bool change = false;

    // A unit without Napoleonic defence has no formation to excuse it, so such ground always asks
    // it to change.
    if (isDisorderingGround(*to) && !(defence && inOpenOrderOrUnformed(defence->formation))) {
        change = true;
        out = entityInfo_ && entityInfo_->morphCycleHasFormation(entity, NapoleonicFormation::OpenOrder)
            ? MorphTo::OpenOrder
            : MorphTo::Unformed;
    }

    // Without a starting hex the direction is -1, which rules out the road exemption and keeps
    // from from being dereferenced below.
    const int direction = from ? from->getDirectionOf(to) : -1;
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    // Needs a road on the side being crossed and the unit's rpu flag. It excuses only from
    // Unformed obstructions, not from the ground test above.
    const bool onRoadExempt = direction >= 0 && isRoadSide(*from, direction) && mobility && mobility->rpu;

    std::vector<uint32_t> obstructions;
    positions_.getEntitiesInHex(to, kObstructionMask, obstructions);
    for (uint32_t id : obstructions) {
        const auto& obstruction = *entities_.get<components::ObstructionComponent>(id);
        if (obstruction.morphTo == MorphTo::Standard)
            continue;
        // A later obstruction overwrites the target, while change, once true, stays true. Ground
        // that asks for OpenOrder followed by an obstruction that asks for Line ends as Line.
        out = obstruction.morphTo;
        if (!defence) {
            change = true;
            continue;
        }
        const NapoleonicFormation formation = defence->formation;
        // An obstruction may accept a second formation, Column or Unformed. A unit already in it
        // is not asked to change by this obstruction.
        if ((formation == NapoleonicFormation::Column && obstruction.morphToAlternative == MorphTo::Column)
            || (formation == NapoleonicFormation::Unformed
                && obstruction.morphToAlternative == MorphTo::Unformed))
            continue;
        switch (obstruction.morphTo) {
        case MorphTo::Unformed:
            change = change || (!inOpenOrderOrUnformed(formation) && !onRoadExempt);
            break;
        case MorphTo::Column:
            change = change || formation != NapoleonicFormation::Column;
            break;
        case MorphTo::Line:
            change = change || formation != NapoleonicFormation::Line;
            break;
        default:
            break;
        }
    }
    return change;
}

// Formations that no test names, such as OpenOrder, are allowed everywhere. The caller supplies
// the obstructions, so many formations can be checked against one hex lookup.
bool MoveInfo::formationAllowed(NapoleonicFormation formation, const staticmodel::Hex& hex,
    const std::vector<uint32_t>& obstructions) const
{
    const bool closeOrder = formation == NapoleonicFormation::Line || formation == NapoleonicFormation::Column
        || formation == NapoleonicFormation::Square;
    // Unformed passes this test, but an obstruction asking for Line or Column can still refuse it
    // below.
    if (closeOrder && isDisorderingGround(hex))
        return false;
    // All obstructions must agree. One asking for Line and one asking for Column in the same hex
    // together refuse Line, Column, Square and Unformed.
    for (uint32_t id : obstructions) {
        switch (entities_.get<components::ObstructionComponent>(id)->morphTo) {
        case MorphTo::Unformed:
            if (closeOrder)
                return false;
            break;
        case MorphTo::Line:
            if (formation == NapoleonicFormation::Column || formation == NapoleonicFormation::Square
                || formation == NapoleonicFormation::Unformed)
                return false;
            break;
        case MorphTo::Column:
            if (formation == NapoleonicFormation::Line || formation == NapoleonicFormation::Square
                || formation == NapoleonicFormation::Unformed)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Reads the formation from the blueprint, so it can be asked about a form no unit has taken yet.
// Missing arguments or a blueprint without Napoleonic defence count as allowed. Whether other
// things in the hex let the unit stop there is not tested.
bool MoveInfo::isFormationAllowedInHex(
    const components::Blueprint* blueprint, const staticmodel::Hex* hex) const
{
    if (!world_ || !hex || !blueprint)
        return true;
    const auto* defence = static_cast<const components::NapoleonicDefenceComponent*>(
        blueprint->getComponent(ComponentType::NapoleonicDefence));
    if (!defence)
        return true;
    std::vector<uint32_t> obstructions;
    positions_.getEntitiesInHex(hex, kObstructionMask, obstructions);
    return formationAllowed(defence->formation, *hex, obstructions);
}

// Filters the list in place by two tests: the formation must suit the hex, and the other things
// there must tolerate the blueprint's interpenetration type. Without a world or a hex nothing is
// removed.
void MoveInfo::removeBlueprintsNotAllowedInHex(
    std::vector<const components::Blueprint*>& blueprints, const staticmodel::Hex* hex, uint32_t entity)
{
    if (!world_ || !hex)
        return;
    std::vector<uint32_t> obstructions;
    positions_.getEntitiesInHex(hex, kObstructionMask, obstructions);
    std::vector<uint32_t> others;
    for (uint32_t id : obstructions) {
        // The unit and its attached children must not block its own change. They are left out only
        // of the interpenetration test, while the formation test still sees the full list.
        const bool ownPart = id == entity
            || forEachAttachedChild(entities_, entity, [&](uint32_t child, int32_t) { return child == id; });
        if (!ownPart)
            others.push_back(id);
    }
    // Going from the back means an erase shifts only entries already checked. The test before the
    // decrement also ends the unsigned index cleanly at zero and copes with an empty list.
    for (size_t i = blueprints.size(); i-- > 0;) {
        const components::Blueprint* blueprint = blueprints[i];
        const auto* defence = blueprint ? static_cast<const components::NapoleonicDefenceComponent*>(
                                  blueprint->getComponent(ComponentType::NapoleonicDefence))
                                        : nullptr;
        // Null entries and blueprints without Napoleonic defence stay in the list.
        if (!defence)
            continue;
        bool allowed = formationAllowed(defence->formation, *hex, obstructions);
        const auto* own = static_cast<const components::ObstructionComponent*>(
            blueprint->getComponent(ComponentType::Obstruction));
        // Skipped when the formation is already refused, and ended by the first thing that
        // objects. A blueprint without an interpenetration type meets no objection.
        for (size_t k = 0; allowed && k < others.size(); ++k) {
            allowed = mayStopBeside(
                entities_.get<components::ObstructionComponent>(others[k])->interpenetrationType,
                own ? own->interpenetrationType : nullptr);
        }
        if (!allowed)
            blueprints.erase(blueprints.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// In the Modern era close assault ends the move for every unit, before any component is looked at.
// In other eras only an armoured unit can get kCloseAssaultNone.
int32_t MoveInfo::getCloseAssaultMode(uint32_t entity) const
{
    if (mod_.getEra() == staticmodel::Era::Modern)
        return kCloseAssaultEndsMove;
    const auto* space = entities_.get<components::SpaceDefenceComponent>(entity);
    if (!space || !space->armoured)
        return kCloseAssaultBlocked;
    const auto* tree = entities_.get<components::BehaviourTreeComponent>(entity);
    // An armoured unit is still blocked if it has a close weapon and its behaviour tree accepts
    // charge orders. Lacking either one frees it.
    if (entities_.get<components::CloseWeaponComponent>(entity) && tree
        && acceptsOrderType(tree->tree, kOrderTypeCharge))
        return kCloseAssaultBlocked;
    return kCloseAssaultNone;
}

// False when the unit has no behaviour tree or no current order.
bool MoveInfo::followsLeaderAssistedMove(uint32_t entity) const
{
    const auto* component = entities_.get<components::BehaviourTreeComponent>(entity);
    return component && component->order && component->order->isLeaderAssisted();
}

// Starts from the unit's own allowance, may raise it for a sea carrier, and then adds at most one
// hex when the mod uses action points. A unit without mobility gets 0.
float MoveInfo::getMovementAllowance(uint32_t entity) const
{
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    if (!mobility)
        return 0.0f;
    float allowance = mobility->allowance;
    const auto* parent = entities_.get<components::ParentLinkComponent>(entity);
    // The raise needs a parent that is a transporter and moves by sea. Zero stays zero, so an
    // immobile unit gains nothing; 1 becomes 2, and 3 stays 3.
    if (parent && parent->parent != state::kNoEntity) {
        const auto* links = entities_.get<components::ChildLinksComponent>(parent->parent);
        const auto* carrier = entities_.get<components::MobilityComponent>(parent->parent);
        // A unit at sea goes where its ship goes, and a ship covers at least two hexes.
        if (links && links->transporter && carrier
            && carrier->getMovementAbilityType() == components::MovementAbilityType::Sea
            && allowance > 1.1754944e-38f && allowance < 1.9999999f)
            allowance = 2.0f;
    }
    // Comparing with the unit's own allowance shows whether it was already raised, so the sea
    // minimum and this bonus don't add up.
    if (mod_.usesActionPoints() && allowance == mobility->allowance && mobility->forceMarched)
        allowance = mobility->allowance + 1.0f;
    // For the same reason the two bonuses don't stack: a force-marched unit with 3 has 4 by now,
    // fails the comparison and stays at 4 even when a leader assists.
    if (mod_.usesActionPoints() && allowance == mobility->allowance
        && entities_.get<components::BehaviourTreeComponent>(entity) && followsLeaderAssistedMove(entity))
        allowance = mobility->allowance + 1.0f;
    return allowance;
}

} // namespace logic
