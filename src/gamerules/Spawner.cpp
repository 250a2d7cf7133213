/*
 * Turns blueprints into live entities. spawnInArea first looks for a hex where the unit may
 * arrive, then creates the entity, copies the blueprint's components, counts it for its side,
 * settles its height, announces it and makes its children. stateLoaded does the child, height and
 * weapon group steps for entities that a load has already put in the store, and both paths meet in
 * spawnChildren and applyWeaponGroups. It also sets world_, on which the hex search and the
 * heights depend. Verdicts on child trees are kept in childTreeFaults_ until the next load.
 */
#include "gamerules/Spawner.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/MovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <deque>
#include <set>
#include <vector>

namespace state
{

using components::Blueprint;
using components::ComponentType;
using staticmodel::Hex;
using staticmodel::HexTerrainType;

namespace
{

// The cast relies on kType naming the very class T. A blueprint without that component gives null,
// so callers test the result.
template <class T> const T* part(const Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}

HexTerrainType terrainOf(const Hex& hex)
{
    return static_cast<HexTerrainType>(hex.getTerrainIndex());
}

// The map edge, or a blocked hex, lies next to it.
bool isAtEdge(const Hex& hex)
{
    for (int d = 0; d < 6; ++d) {
        const Hex* next = hex.getNeighbour(d);
        if (!next || terrainOf(*next) == HexTerrainType::Blocked)
            return true;
    }
    return false;
}

// A hex that ends the move is as good as a free one here, because an arriving unit goes no
// further.
bool isYes(gamerules::MovePermission permission)
{
    return permission == gamerules::MovePermission::Allowed
        || permission == gamerules::MovePermission::AllowedEndsMove;
}

} // namespace

// Fills the mover from the blueprint, because the hex is sought before the entity exists.
// Components the blueprint lacks leave the defaults in place. Child links, quality and weapons are
// pointers into the blueprint, so the result must not outlive it.
gamerules::UnitMoveData Spawner::describeMover(
    const Blueprint& blueprint, uint32_t side, const EntityManager& entities, const staticmodel::Mod& mod)
{
    gamerules::UnitMoveData mover;
    mover.side = side;
    mover.sideRecord = entities.peek<components::SideComponent>(side);
    if (const auto* obstruction = part<components::ObstructionComponent>(blueprint)) {
        mover.interpenetrationType = obstruction->interpenetrationType;
        mover.edgeMask = obstruction->occupiedNeighbours;
        mover.canBoard = obstruction->lt;
    }
    mover.childLinks = part<components::ChildLinksComponent>(blueprint);
    mover.quality = part<components::QualityComponent>(blueprint);
    if (const auto* defence = part<components::NapoleonicDefenceComponent>(blueprint))
        mover.formationClass = static_cast<int32_t>(defence->formation);
    if (const auto* hitPoints = part<components::HitPointsComponent>(blueprint))
        mover.strength = hitPoints->current;
    mover.rangedWeapon = part<components::RangedWeaponComponent>(blueprint);
    // The y part goes first, as with atan2: a facing of x 0 and y 1 gives a quarter turn.
    if (const auto* facing = part<components::FacingComponent>(blueprint))
        mover.facingAngle = t2d::utils::detAtan2(facing->y, facing->x);
    // As a placed unit's: a unit without morale merges with no other.
    if (const auto* morale = part<components::MoralePointsComponent>(blueprint))
        mover.noMorale = morale->current == 0 && morale->full == 1 && !mod.usesActionPoints();
    return mover;
}

Spawner::Spawner(EntityManager& entities, components::BlueprintManager& blueprints,
    scripting::EventManager& events, logic::PositionInfo& positions, logic::MoveInfo& moves,
    logic::CombatInfo& combat, const staticmodel::Mod& mod)
    : entities_(entities)
    , blueprints_(blueprints)
    , events_(events)
    , positions_(positions)
    , moves_(moves)
    , combat_(combat)
    , mod_(mod)
{
}

// Without a world the ground counts as height 0, so callers need no test of their own.
float Spawner::terrainHeight(float x, float y) const
{
    return world_ ? staticmodel::getTerrainHeight(world_->getHeightHelper(), true, x, y) : 0.0f;
}

// An empty area makes a script spawn arrive at the blueprint's own position. Passing kNoEntity as
// the id asks for an automatic one.
uint32_t Spawner::spawn(
    const Blueprint* blueprint, uint32_t id, SpawnType type, const t2d::utils::Vec3& position, uint32_t side)
{
    return spawnInArea(blueprint, id, type, position, side, std::string());
}

// Returns the new entity, or kNoEntity when there is no blueprint, no hex to arrive at or no id to
// be had. The later steps build on each other: components before height and count, height before
// the event, children before weapon groups.
uint32_t Spawner::spawnInArea(const Blueprint* blueprint, uint32_t id, SpawnType type,
    t2d::utils::Vec3 position, uint32_t side, const std::string& area)
{
    if (!blueprint)
        return kNoEntity;
    // These kinds make nothing here and get their id back unchanged. Entities of a scenario start
    // or a loaded game already stand in the store, and stateLoaded completes them.
    if (type == SpawnType::ScenarioStart || type == SpawnType::GameLoad || type == SpawnType::MorphChild
        || static_cast<uint32_t>(type) > static_cast<uint32_t>(SpawnType::ScriptSpawnAtEntity))
        return id;

    // Kept because findSpawnHex may overwrite position. A weapon spawn is placed at exactly the
    // point the caller gave, whatever hex the search arrives at.
    const t2d::utils::Vec3 given = position;
    const bool scriptSpawn = type == SpawnType::ScriptSpawn || type == SpawnType::ScriptSpawnUncounted;
    // A script spawn ignores the caller's point; findSpawnHex fills in a place from the area or
    // the blueprint.
    if (scriptSpawn)
        position = t2d::utils::Vec3();
    if (type == SpawnType::ScriptSpawnAtEntity)
        if (const auto* allegiance = part<components::AllegianceComponent>(*blueprint))
            side = allegiance->side;

    bool boarding = false;
    // Done before an id is taken, so a failed search leaves no half-made entity behind.
    if (!findSpawnHex(
            *blueprint, position, scriptSpawn || type == SpawnType::WeaponSpawn, side, area, boarding)) {
        logger_log(3,
            "Failed to find spawning alternative hex for: %u, %s (This is not necessarily a bug, it might "
            "just be "
            "that the arrival area was too crowded.)",
            id, blueprint->getName().c_str());
        return kNoEntity;
    }

    uint32_t entity = id;
    // A free choice of id is allocated, while a named one must be accepted by the store. Both
    // kinds of failure end as kNoEntity and are handled together below.
    if (id == kNoEntity)
        entity = entities_.allocateEntityId(false);
    else if (!entities_.createEntity(id, type))
        entity = kNoEntity;
    if (entity == kNoEntity) {
        logger_log(3, "spawn of entity %u failed", id);
        return kNoEntity;
    }
    entities_.setBlueprint(entity, blueprint);

    // The facing of the deployment points on the hex the unit arrives at.
    const staticmodel::DeploymentPoint* arrival = nullptr;
    // The points are looked up under the area name without its last character, so an area "North1"
    // asks for "North". If several points share the arrival hex, the last one sets the facing.
    if (!area.empty() && world_) {
        const Hex* hex = world_->getHexAt({ position.x, position.y });
        for (const staticmodel::DeploymentPoint* point :
            world_->findDeploymentPointsContaining(area.substr(0, area.size() - 1)))
            if (hex && world_->getHexAt({ point->position.x, point->position.y }) == hex)
                arrival = point;
    }
    for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
        const components::Component* original = blueprint->getComponent(static_cast<ComponentType>(t));
        if (!original)
            continue;
        // Each component is adjusted while still a private copy and joins the store afterwards, so
        // the store does not hold the blueprint's position or side in between.
        std::unique_ptr<components::Component> copy = original->clone();
        if (auto* at = dynamic_cast<components::PositionComponent*>(copy.get())) {
            const t2d::utils::Vec3& place = type == SpawnType::WeaponSpawn ? given : position;
            at->x = place.x;
            at->y = place.y;
            at->z = place.z;
        } else if (auto* facing = dynamic_cast<components::FacingComponent*>(copy.get())) {
            if (arrival) {
                facing->x = arrival->facing.x;
                facing->y = arrival->facing.y;
            }
        } else if (auto* allegiance = dynamic_cast<components::AllegianceComponent*>(copy.get())) {
            // Only these two kinds take the caller's side. The others keep the side written in the
            // blueprint.
            if (type == SpawnType::WeaponSpawn || type == SpawnType::ArmyDeployment)
                allegiance->side = side;
        }
        entities_.addComponent(std::move(copy), entity);
    }

    // The same two kinds must belong to a side even if the blueprint names none, so the component
    // is made here. It comes before countSpawn, which passes over units without allegiance.
    if ((type == SpawnType::WeaponSpawn || type == SpawnType::ArmyDeployment)
        && !entities_.get<components::AllegianceComponent>(entity)) {
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        entities_.addComponent(std::move(allegiance), entity);
    }
    if (type == SpawnType::ScriptSpawnUncounted) {
        // Neither counted as spawned now nor, later, as a loss.
        if (auto* allegiance = entities_.get<components::AllegianceComponent>(entity))
            allegiance->uncounted = true;
    } else
        countSpawn(entity);
    // Settled before the event, so subscribers see the final height. At that moment the unit has
    // no children from this call yet and has not boarded a transport.
    fixHeight(entity);
    events_.raise(
        scripting::EventArgsUU(scripting::EventId::EntitySpawned, entity, static_cast<uint32_t>(type)));
    // Boarding needs the entity's place and allegiance in the store, so it waits until here.
    // Weapon spawns and army deployments do not board.
    if (boarding && (scriptSpawn || type == SpawnType::ScriptSpawnAtEntity))
        boardTransporter(entity);

    spawnChildren(entity, type, entities_.getBlueprint(entity));
    // Comes after spawnChildren because it changes the weapons of the children, which must exist
    // by then.
    applyWeaponGroups(entity);
    return entity;
}

// Raises the side's totals of spawned units and their victory points. Objectives, uncounted units
// and units whose side has no SideComponent are left out.
void Spawner::countSpawn(uint32_t entity)
{
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    if (!allegiance || allegiance->uncounted || entities_.get<components::ObjectiveComponent>(entity))
        return;
    auto* side = entities_.get<components::SideComponent>(allegiance->side);
    if (!side)
        return;
    side->spawnedUnitCount += 1;
    // The fraction is cut off at each spawn, not at the end. From 10, a unit worth 2.5 gives 12,
    // and a second one gives 14 rather than 15.
    if (const auto* points = entities_.get<components::VictoryPointsComponent>(entity))
        side->spawnedUnitVictoryPoints = static_cast<int32_t>(
            std::trunc(static_cast<float>(side->spawnedUnitVictoryPoints) + points->value));
}

// Sets the unit on the ground, but leaves the height alone for things that are neither selectable
// nor cover, for air movers, for carriers of air bombs and for positions off the map.
void Spawner::fixHeight(uint32_t entity)
{
    auto* position = entities_.get<components::PositionComponent>(entity);
    if (!position || !world_
        || !entities_.hasAnyComponent(
            entity, components::componentMask(ComponentType::Selectable, ComponentType::Cover)))
        return;
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    if ((mobility && mobility->getMovementAbilityType() == components::MovementAbilityType::Air)
        || combat_.hasAirBombWeapon(entity))
        return;
    if (world_->getHexAt({ position->x, position->y }))
        position->z = terrainHeight(position->x, position->y);
}

// Puts the unit into the first transporter of its own side in the same hex that has a free place.
// If none has, the unit simply stays in the hex.
void Spawner::boardTransporter(uint32_t entity)
{
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    if (!allegiance)
        return;
    std::vector<uint32_t> here;
    positions_.getEntitiesInHexIndex(positions_.getHexIndex(entity),
        components::componentMask(ComponentType::Allegiance, ComponentType::ChildLinks), here);
    for (uint32_t other : here) {
        auto* links = entities_.get<components::ChildLinksComponent>(other);
        // The links and allegiance are used without a null test because the search above asked for
        // entities with those components. The unit itself may be in the list and must not board
        // itself.
        if (other == entity || !links->transporter
            || entities_.get<components::AllegianceComponent>(other)->side != allegiance->side)
            continue;
        for (components::ChildLink& link : links->links) {
            // Permanent links belong to the children named by the blueprint, so a passenger takes
            // only a changeable link that is still empty.
            if (link.permanent || link.entity != kNoEntity)
                continue;
            link.entity = entity;
            // Both ends must be written: the transporter's link names the passenger and the
            // passenger names its parent.
            setParentLink(entity, other);
            return;
        }
    }
}

// A child has one parent link, so an existing one is overwritten rather than doubled.
void Spawner::setParentLink(uint32_t child, uint32_t parent)
{
    auto* link = entities_.get<components::ParentLinkComponent>(child);
    if (!link) {
        entities_.addComponent(std::make_unique<components::ParentLinkComponent>(), child);
        link = entities_.get<components::ParentLinkComponent>(child);
    }
    link->parent = parent;
}

void Spawner::applyWeaponGroups(uint32_t entity)
{
    // Read where they lie: only the children's weapons are changed.
    const auto* weapons = entities_.peek<components::RangedWeaponComponent>(entity);
    const auto* links = entities_.peek<components::ChildLinksComponent>(entity);
    // Nothing is done where the mod allows mixed groups or the parent's weapons are not of kind 2.
    if (mod_.mixedWeaponGroups() || !weapons || weapons->gc != 2 || !links)
        return;
    for (const components::ChildLink& link : links->links) {
        if (!link.permanent)
            continue;
        // Every weapon link of a permanent child is put into group 1; passengers on changeable
        // links keep their groups.
        if (auto* childWeapons = entities_.get<components::RangedWeaponComponent>(link.entity))
            for (components::RangedWeaponLink& weapon : childWeapons->links)
                weapon.group = 1;
    }
}

// Moves position to a place where the unit may arrive. False means that the search found no hex;
// true is also given where no test applies, such as for a blueprint without position or mobility.
// boarding is set when the chosen hex can be entered by going aboard a transport.
bool Spawner::findSpawnHex(const Blueprint& blueprint, t2d::utils::Vec3& position, bool useArea,
    uint32_t side, const std::string& area, bool& boarding)
{
    boarding = false;
    const auto* own = part<components::PositionComponent>(blueprint);
    if (!own)
        return true;

    std::deque<int32_t> candidates;
    // Collects the area's hexes that hold no unit, in the order the area lists them. The first
    // becomes the wanted hex and the others are tried later if it refuses the unit.
    if (useArea && !area.empty()) {
        const staticmodel::Area* zone = world_ ? world_->getArea(area) : nullptr;
        if (zone) {
            const uint64_t units
                = components::componentMask(ComponentType::Allegiance, ComponentType::BehaviourTree);
            // A hex the area names off the map is passed over: arriving there would put the
            // unit at the map's origin.
            for (int32_t index : zone->hexIndexes)
                if (world_->getHex(index) && !positions_.hexHasEntityWith(index, units))
                    candidates.push_back(index);
        }
        const Hex* onMap = nullptr;
        // Finds the area's first hex that lies on the map, occupied or not, as a starting point
        // for the case where no free one is left.
        if (zone)
            for (auto index = zone->hexIndexes.begin(); !onMap && index != zone->hexIndexes.end(); ++index)
                onMap = world_->getHex(*index);
        const Hex* first = nullptr;
        if (!candidates.empty()) {
            first = world_->getHex(candidates.front());
            candidates.pop_front();
        } else if (onMap) {
            // Every hex of the area holds a unit: search around its first hex
            // rather than from the map's origin.
            first = onMap;
        } else {
            // No such area: the blueprint's own arrival point.
            if (!zone)
                logger_log(3, "No such arrival area '%s' for '%s': it arrives at its own position",
                    area.c_str(), blueprint.getName().c_str());
            position = t2d::utils::Vec3(own->x, own->y, own->z);
        }
        if (first)
            position = t2d::utils::Vec3(first->getPosition().x, first->getPosition().y, first->getHeight());
    } else if (useArea)
        position = t2d::utils::Vec3(own->x, own->y, own->z);

    const auto* mobility = part<components::MobilityComponent>(blueprint);
    const auto* allegiance = part<components::AllegianceComponent>(blueprint);
    const Hex* start = world_ ? world_->getHexAt({ position.x, position.y }) : nullptr;
    // Such units are not tested against terrain or neighbours and stand where position now says.
    // This also covers a place off the map.
    if (!mobility || (useArea && !allegiance) || !start || !mobility->movementAbility)
        return true;
    // An arrival by script or weapon is tested for the blueprint's own side, which replaces the
    // parameter for the rest of the method, including the zone of control test.
    if (useArea)
        side = allegiance->side;

    const gamerules::MovementAbility& ability = *mobility->movementAbility;
    const gamerules::UnitMoveData mover = describeMover(blueprint, side, entities_, mod_);
    int entryCode = 0;
    // The wanted hex comes first. If it allows entry, position stays exactly as given and is not
    // moved to the hex centre.
    if (isYes(gamerules::canEnterHex(
            ability, mover, start->getIndex(), *world_, positions_, entities_, entryCode))) {
        boarding = entryCode == gamerules::kEntryBoardTransport;
        return true;
    }
    // Next come the remaining free hexes of the area, before the search spreads beyond it. Here
    // the unit is set on the centre and height of the hex.
    for (int32_t index : candidates) {
        const Hex* hex = world_->getHex(index);
        if (hex
            && isYes(
                gamerules::canEnterHex(ability, mover, index, *world_, positions_, entities_, entryCode))) {
            boarding = entryCode == gamerules::kEntryBoardTransport;
            position = t2d::utils::Vec3(hex->getPosition().x, hex->getPosition().y, hex->getHeight());
            return true;
        }
    }

    // Breadth first from the wanted hex. A search that starts at the map's edge
    // prefers a hex that is itself at the edge, so arrivals stay on their border.
    const bool edgeStart = isAtEdge(*start);
    const uint64_t obstructions
        = components::componentMask(ComponentType::Allegiance, ComponentType::Obstruction);
    auto acceptable = [&](const Hex& hex) {
        if (terrainOf(hex) != HexTerrainType::Water) {
            int ignored = 0;
            return isYes(gamerules::canEnterHex(
                ability, mover, hex.getIndex(), *world_, positions_, entities_, ignored));
        }
        // Water is not put to canEnterHex. A water hex will do if it touches land that is neither
        // impassable nor blocked, holds no obstruction and lies outside enemy zones of control.
        bool shore = false;
        for (int d = 0; d < 6 && !shore; ++d) {
            const Hex* next = hex.getNeighbour(d);
            // A missing neighbour counts as water, so the map's edge does not pass for a shore.
            HexTerrainType type = next ? terrainOf(*next) : HexTerrainType::Water;
            shore = type != HexTerrainType::Water && type != HexTerrainType::Impassable
                && type != HexTerrainType::Blocked;
        }
        return shore && !positions_.hexHasEntityWith(hex.getIndex(), obstructions)
            && !moves_.isHexInEnemyZoneOfControl(side, hex.getIndex());
    };
    // A hex can be queued by several neighbours before its own turn comes; the set makes sure it
    // is expanded once.
    std::set<int32_t> visited;
    std::deque<const Hex*> queue { start };
    const Hex* taken = nullptr;
    const Hex* remembered = nullptr;
    while (!queue.empty() && !taken) {
        const Hex* hex = queue.front();
        queue.pop_front();
        // A hex reached twice has nothing new to offer.
        if (!visited.insert(hex->getIndex()).second)
            continue;
        for (int d = 0; d < 6 && !taken; ++d) {
            const Hex* next = hex->getNeighbour(d);
            // The distance is measured from the start, which bounds the search and makes it end
            // even when no hex is acceptable.
            if (!next || visited.count(next->getIndex()) || start->distanceTo(next) > kSearchRadius)
                continue;
            // Only hexes that refuse the unit are queued, so the search spreads through the
            // crowded ground around the start. An acceptable hex is either taken or, when an edge
            // hex is wanted, remembered if it is the first.
            if (!acceptable(*next))
                queue.push_back(next);
            else if (!edgeStart || isAtEdge(*next))
                taken = next;
            else if (!remembered)
                remembered = next;
        }
    }
    // No edge hex was found within the radius, so the first acceptable one inside the map has to
    // do.
    if (!taken && edgeStart)
        taken = remembered;
    if (!taken)
        return false;
    // Keeps the unit's height above ground: a blueprint at height 120 over ground at 100 arrives
    // 20 above the new hex.
    const float above = own->z - terrainHeight(own->x, own->y);
    position = t2d::utils::Vec3(taken->getPosition().x, taken->getPosition().y, taken->getHeight() + above);
    return true;
}

// Finds the blueprint whose list of children counts. A named blueprint with no children of its own
// borrows those of its base, one level up and no further. The check and the spawning both go
// through here, so they see the same list.
const Blueprint* Spawner::childSource(const Blueprint* blueprint)
{
    const Blueprint* named = blueprint ? blueprint->getNamedBlueprint() : nullptr;
    if (named && named->getChildren().empty() && named->getBase() && !named->getBase()->getChildren().empty())
        named = named->getBase();
    return named;
}

// Walks the tree depth first and returns the first fault as text, or an empty string. chain is the
// path from the root to the current blueprint, while total runs on across all branches.
std::string Spawner::walkChildTree(std::vector<const Blueprint*>& chain, size_t& total)
{
    const auto chainText = [&chain](const Blueprint* last) {
        std::string text;
        for (const Blueprint* b : chain)
            text += b->getName() + " -> ";
        return text + last->getName();
    };
    const Blueprint* source = childSource(chain.back());
    if (!source)
        return {};
    for (const auto& [index, childName] : source->getChildren()) {
        if (childName.empty())
            continue;
        // A child without a name or a known blueprint is passed over here, since nothing would be
        // spawned for it.
        const Blueprint* child = childSource(blueprints_.get(childName, false));
        if (!child)
            continue;
        // Compared with the path only, so the same child blueprint may appear in two branches, or
        // twice under one parent, without being taken for a cycle.
        for (const Blueprint* above : chain)
            if (above == child)
                return "its child links form a cycle: " + chainText(child);
        // The chain includes the root, so its length is the level this child would have: with the
        // root alone the child is at level 1.
        if (static_cast<int>(chain.size()) > kMaxChildDepth)
            return "its child links nest deeper than " + std::to_string(kMaxChildDepth)
                + " levels: " + chainText(child);
        // Counts each appearance, repeats included, because each would become an entity of its
        // own. The limit also bounds the work of this walk.
        if (++total > kMaxChildrenPerSpawn)
            return "one spawn would make more than " + std::to_string(kMaxChildrenPerSpawn) + " children ("
                + chainText(child) + ")";
        chain.push_back(child);
        std::string fault = walkChildTree(chain, total);
        // Taken off before the fault is looked at, so the caller's chain is as it was on both ways
        // out.
        chain.pop_back();
        if (!fault.empty())
            return fault;
    }
    return {};
}

// The verdict is stored for good trees and faulty ones alike, so each blueprint is walked and its
// fault logged once between two loads, however many units use it.
std::string Spawner::checkChildTree(const Blueprint& blueprint)
{
    const Blueprint* source = childSource(&blueprint);
    if (!source)
        return {};
    auto known = childTreeFaults_.find(source);
    if (known != childTreeFaults_.end())
        return known->second;
    std::vector<const Blueprint*> chain { source };
    size_t total = 0;
    std::string fault = walkChildTree(chain, total);
    if (!fault.empty())
        logger_log(3, "Spawner: Refused the children of blueprint '%s': %s", source->getName().c_str(),
            fault.c_str());
    childTreeFaults_.emplace(source, fault);
    return fault;
}

// Tells whether the spawning walk has work to do: a permanent link whose entity does not exist, or
// an index that has to be logged.
bool Spawner::hasChildToSpawn(const Blueprint& named, const components::ChildLinksComponent& links) const
{
    // An index out of range is reported by the spawning walk.
    for (const auto& [index, childName] : named.getChildren())
        if (index < 0 || static_cast<size_t>(index) >= links.links.size())
            return true;
        else if (const components::ChildLink& link = links.links[static_cast<size_t>(index)];
                 link.permanent && !entities_.exists(link.entity))
            return true;
    return false;
}

// Makes the parent's direct children that are missing and links both ends. Links whose entity
// already exists are passed over, so a second call for the same parent makes no duplicates.
void Spawner::spawnChildren(uint32_t parent, SpawnType type, const Blueprint* blueprint)
{
    const Blueprint* named = childSource(blueprint);
    if (!named)
        return;
    // Children that name their ancestors would be spawned without end.
    if (!named->getChildren().empty() && !checkChildTree(*named).empty())
        return;
    // Read first: a parent whose children all stand (every loaded one, as a
    // rule) keeps sharing its links and position with its blueprint.
    const auto* current = entities_.peek<components::ChildLinksComponent>(parent);
    if (!current || !hasChildToSpawn(*named, *current))
        return;
    // Copied by value, so the children's place does not depend on the parent's component while the
    // store changes. A parent without a position leaves its children at the default point.
    t2d::utils::Vec3 place;
    if (const auto* at = entities_.peek<components::PositionComponent>(parent))
        place = t2d::utils::Vec3(at->x, at->y, at->z);

    for (const auto& [index, childName] : named->getChildren()) {
        // Looked up again for each child: adding components may not move it, but a
        // subscriber of the morph event may change the parent.
        auto* links = entities_.get<components::ChildLinksComponent>(parent);
        if (!links)
            return;
        if (index < 0 || static_cast<size_t>(index) >= links->links.size()) {
            logger_log(3, "Entity %u: Blueprint '%s' expects childLink index %d, but only have %zu", parent,
                named->getName().c_str(), index, links->links.size());
            continue;
        }
        components::ChildLink& link = links->links[static_cast<size_t>(index)];
        // Changeable links are for passengers and are not filled from the blueprint.
        if (!link.permanent || entities_.exists(link.entity))
            continue;
        if (childName.empty()) {
            logger_log(3,
                "Entity %u (blueprint '%s'): Child link index %d is marked as permanent, but there is no "
                "child "
                "blueprint name to spawn!",
                parent, named->getName().c_str(), index);
            continue;
        }
        const Blueprint* childBlueprint = blueprints_.get(childName, true);
        if (!childBlueprint)
            continue;
        // A link id the store refuses (an automatic id where this kind of spawn may
        // not name one) is replaced by a fresh automatic id: the counters were
        // never raised past the refused id, so a later entity could take it.
        uint32_t child = kNoEntity;
        // The id already written in the link is preferred, so that other records naming the child
        // still find it.
        if (link.entity != kNoEntity && entities_.createEntity(link.entity, type))
            child = link.entity;
        else
            child = entities_.allocateEntityId(false);
        if (child == kNoEntity)
            continue;
        entities_.setBlueprint(child, childBlueprint);
        for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
            const components::Component* original
                = childBlueprint->getComponent(static_cast<ComponentType>(t));
            if (!original)
                continue;
            std::unique_ptr<components::Component> copy = original->clone();
            if (auto* at = dynamic_cast<components::PositionComponent*>(copy.get())) {
                // The child stands where its parent stands; the position in its own blueprint is
                // not used.
                at->x = place.x;
                at->y = place.y;
                at->z = place.z;
            }
            entities_.addComponent(std::move(copy), child);
        }
        links = entities_.get<components::ChildLinksComponent>(parent);
        // Written after the child has its components, so the parent does not point at a half-built
        // entity from this step.
        links->links[static_cast<size_t>(index)].entity = child;
        setParentLink(child, parent);
        // Children made in other kinds of spawn get no event here.
        if (type == SpawnType::MorphChild)
            events_.raise(scripting::EventArgsU(scripting::EventId::SpawnedOnMorph, child));
    }
}

// Completes a freshly loaded state. The order matters: the world is needed for heights, children
// must exist before cover is set on the ground, and weapon groups reach into the children.
void Spawner::stateLoaded(bool fromSavedGame, const staticmodel::World& world)
{
    world_ = &world;
    // The blueprints may have been read again since the last load.
    childTreeFaults_.clear();
    const SpawnType type = fromSavedGame ? SpawnType::GameLoad : SpawnType::ScenarioStart;
    // Walked by id, since the children made on the way join the same table. The
    // walks read components where they lie, so what an entity shares with its
    // blueprint stays shared.
    uint32_t id = kNoEntity;
    const components::Component* component = nullptr;
    for (ComponentTable::IdWalk parents(entities_.getComponents(ComponentType::ChildLinks));
         parents.next(id, component);)
        spawnChildren(id, type, entities_.getBlueprint(id));
    // These stand on the terrain whatever height was stored for them. Children made just above are
    // included if they hold one of these components.
    for (ComponentType grounded :
        { ComponentType::Cover, ComponentType::ControlPoint, ComponentType::Bridge })
        for (ComponentTable::IdWalk holders(entities_.getComponents(grounded)); holders.next(id, component);)
            if (auto* at = entities_.get<components::PositionComponent>(id))
                at->z = terrainHeight(at->x, at->y);
    if (mod_.mixedWeaponGroups())
        return;
    // Only weapons grouped as "gc" 2 change their children's.
    for (ComponentTable::IdWalk armed(entities_.getComponents(ComponentType::RangedWeapon));
         armed.next(id, component);)
        if (static_cast<const components::RangedWeaponComponent*>(component)->gc == 2)
            applyWeaponGroups(id);
}

} // namespace state
