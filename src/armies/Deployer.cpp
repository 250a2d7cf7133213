/*
 * Brings armies into the world, either from a chosen specification or from unit rosters, and later
 * moves reserves onto the map. For a specification, the die first splits the groups into immediate
 * ones and reserves, then the hexes of the areas in use are ordered by distance from the enemy,
 * and last the units are spawned one by one in leaf order. Roster units go to named deployment
 * points instead. Both ways end in one spawning step that builds a blueprint for each unit and
 * keeps it until the world is cleared. A world must be set first, since the deploying calls do
 * nothing without one.
 */
#include "armies/Deployer.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecGroup.h"
#include "armies/DeploymentLog.h"
#include "armies/EntityGroup.h"
#include "armies/UnitRoster.h"
#include "behaviours/DeployEntity.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CoreForceComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/MovementAbility.h"
#include "gamerules/Spawner.h"
#include "gamerules/tables/Die.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "simtypes/BehaviourTree.h"
#include "simtypes/NodeType.h"
#include "simtypes/OrderType.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/SplitMix.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <map>

namespace armies
{

void shiftChildPositions(uint32_t entity, t2d::utils::Vec3 oldPosition, t2d::utils::Vec3 newPosition,
    state::EntityManager& entities)
{
    // The deployment action moves children the same way; one body serves both.
    behaviours::moveLinkedChildren(entity, oldPosition, newPosition, entities);
}

namespace
{

using components::Blueprint;
using components::ComponentType;

// Modulus and multiplier of a multiplicative generator. The modulus is prime, so a state from 1 to
// 2147483646 never becomes 0.
constexpr uint32_t kDeployShuffleModulus = 2147483647u;
constexpr uint32_t kDeployShuffleMultiplier = 48271u;
// The nearest enemy hexes a unit turns towards.
constexpr size_t kDeployerFacingNeighbours = 10;

// The cast is sound because the component is looked up by T's own type; a blueprint without it
// gives null.
template <class T> const T* deployerPart(const Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}

// Side 1 gives "deploy1-"; the dash keeps it from matching the areas of side 12.
std::string deployAreaPrefix(uint32_t side)
{
    return "deploy" + std::to_string(side) + "-";
}

// The group's own area, else that of the nearest enclosing group that names one.
std::string inheritedGroupArea(const ArmySpecGroup* group, bool reserve)
{
    for (const ArmySpecGroup* at = group; at; at = at->getParent()) {
        const std::string& area = reserve ? at->getReserveArea() : at->getDeploymentArea();
        if (!area.empty())
            return area;
    }
    // No group up to the root names an area; callers treat the empty string as having no place.
    return std::string();
}

// A unit may have any of these three draw components, and each has its own flag, so all are tried.
void markDeployerRedraw(state::EntityManager& entities, uint32_t entity)
{
    if (auto* model = entities.get<components::ModelDrawComponent>(entity))
        model->modelChanged = true;
    if (auto* staticDraw = entities.get<components::StaticDrawComponent>(entity))
        staticDraw->changed = true;
    if (auto* symbol = entities.get<components::SymbolDrawComponent>(entity))
        symbol->changed = true;
}

float deployerDistance(t2d::utils::Vec2 a, t2d::utils::Vec2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Null both for a blueprint without mobility and for one whose mobility has no ability; chooseHex
// then skips the entry rules.
const gamerules::MovementAbility* deployerAbilityOf(const Blueprint& blueprint)
{
    const auto* mobility = deployerPart<components::MobilityComponent>(blueprint);
    return mobility ? mobility->movementAbility : nullptr;
}

} // namespace

// A state of 0 would stay 0 under multiplication, so seeds 0 and 2147483647 both start from 1.
Deployer::HexShuffle::HexShuffle(uint32_t seed)
    : state_(seed % kDeployShuffleModulus)
{
    if (state_ <= 1)
        state_ = 1;
}

uint32_t Deployer::HexShuffle::next()
{
    // The product can reach about 1.04e14, so it is taken in 64 bits before the reduction.
    state_ = static_cast<uint32_t>(
        static_cast<uint64_t>(state_) * kDeployShuffleMultiplier % kDeployShuffleModulus);
    return state_;
}

void Deployer::HexShuffle::shuffle(std::vector<int32_t>& hexes)
{
    // Fisher-Yates with integer draws only; a draw beyond the last whole multiple of
    // the range is drawn again, so every permutation is equally likely.
    for (size_t i = hexes.size(); i > 1; --i) {
        const uint32_t range = static_cast<uint32_t>(i);
        // For a range of 10 the limit is 2147483640, so the six draws from 2147483640 to
        // 2147483645 are repeated.
        const uint32_t limit = (kDeployShuffleModulus - 1u) / range * range;
        // next() starts at 1, so one is taken off to make draws begin at 0.
        uint32_t value = next() - 1u;
        while (value >= limit)
            value = next() - 1u;
        // The chosen place may be i - 1 itself, which leaves the hex where it is; without that
        // case some orders could not occur.
        std::swap(hexes[i - 1], hexes[value % range]);
    }
}

Deployer::Deployer(state::EntityManager& entities, state::Spawner& spawner, core::PlayerManager& players,
    const staticmodel::InterpenetrationTypeList& interpenetrationTypes,
    components::BlueprintManager& blueprints, logic::PositionInfo& positions, logic::EntityInfo& entityInfo,
    gamerules::Die& die, const staticmodel::Mod& mod, scripting::EventManager& events, DeploymentLog& gameLog)
    : entities_(entities)
    , spawner_(spawner)
    , players_(players)
    , interpenetrationTypes_(interpenetrationTypes)
    , blueprints_(blueprints)
    , positions_(positions)
    , entityInfo_(entityInfo)
    , die_(die)
    , mod_(mod)
    , events_(events)
    , gameLog_(gameLog)
{
    // The callback holds this, so the destructor has to unsubscribe before the object goes.
    events_.subscribe(scripting::EventId::OffMapLayout, this, [this] { layOutOffMapPlans(); });
}

Deployer::~Deployer()
{
    events_.unsubscribe(scripting::EventId::OffMapLayout, this);
}

// Takes effect at once and is also remembered, so each later setWorld starts the same sequence
// again.
void Deployer::setSeed(uint64_t seed)
{
    fixedSeed_ = seed;
    hasFixedSeed_ = true;
    seedSource_ = t2d::utils::splitMix64(seed + t2d::utils::kSplitMixGamma);
}

void Deployer::setWorld(const staticmodel::World& world)
{
    world_ = &world;
    // Without a fixed seed the clock gives one, and hex choices differ from run to run.
    const uint64_t seed = hasFixedSeed_
        ? fixedSeed_
        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seedSource_ = t2d::utils::splitMix64(seed + t2d::utils::kSplitMixGamma);
}

// The spawner was handed raw pointers to these blueprints, so whatever still holds one must be
// finished with it before this call.
void Deployer::clearWorld()
{
    world_ = nullptr;
    madeBlueprints_.clear();
}

// Steps a SplitMix sequence and keeps the low 32 bits. With a fixed seed the placement depends on
// the order of these calls: one for the hex order, then one for each unit that searches for a free
// hex.
uint32_t Deployer::nextShuffleSeed()
{
    seedSource_ += t2d::utils::kSplitMixGamma;
    return static_cast<uint32_t>(t2d::utils::splitMix64(seedSource_));
}

float Deployer::reservesPercentage() const
{
    // The loop returns at the first turn counter; with none the percentage is 0, which holds
    // nothing back.
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    for (const auto& [id, component] : counters)
        return scripting::clampReservesPercentage(
            static_cast<const components::TurnCounterComponent*>(component.get())->reservesPercentage);
    return 0.0f;
}

// Splits the chosen leaf groups into immediate ones and reserves by drawing groups until the
// immediate points come down towards the target. Both lists come out in leaf order, and the
// printed table is kept in the result.
Deployer::ReserveSplit Deployer::chooseReserves(const ArmySpecChoice& choice)
{
    const ArmySpec& spec = choice.getSpec();
    ReserveSplit split;
    std::vector<int32_t> candidates;
    // A state of 0 means the player did not choose the group.
    for (int32_t index = 0; index < spec.getLeafGroupCount(); ++index)
        if (choice.getState(index) != 0 && spec.getLeafGroup(index)) {
            candidates.push_back(index);
            split.total += spec.getLeafGroup(index)->getPoints();
        }
    const float rp = reservesPercentage();
    // With 1000 points chosen and 30 percent in reserve, the target is 700 points on the map at
    // the start.
    const int32_t target = roundPointsHalfEven((1.0f - rp * 0.01f) * static_cast<float>(split.total));
    int32_t immediate = split.total;
    std::set<int32_t> reserves;
    // Each pass draws a candidate and a roll; a candidate taken leaves the list, so
    // the loop also ends when none is left (a percentage of 100 takes them all).
    while (immediate > target && !candidates.empty()) {
        // Both numbers are drawn before either is used, so every pass takes two from the shared
        // die, even one that moves no group.
        const uint32_t g = die_.next();
        const uint32_t r = die_.next();
        const size_t at = g % candidates.size();
        const ArmySpecGroup& group = *spec.getLeafGroup(candidates[at]);
        const uint32_t roll = r % 3u;
        // A non-optional group goes on one roll of three, any other group on two of three.
        const bool goes = group.isNonOptional() ? roll == 2u : roll > 0u;
        if (!goes)
            continue;
        // The first group that would take the army below the target ends the draw, even if a
        // cheaper one would fit. With 750 immediate, a target of 700 and a group of 80, the result
        // would be 670, so 750 stays.
        if (immediate - group.getPoints() < target)
            break;
        immediate -= group.getPoints();
        reserves.insert(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    split.immediatePoints = immediate;
    // The set is ordered, so the reserves are listed by leaf index and not in the order drawn.
    split.reserves.assign(reserves.begin(), reserves.end());
    for (int32_t index = 0; index < spec.getLeafGroupCount(); ++index)
        if (choice.getState(index) != 0 && spec.getLeafGroup(index) && !reserves.count(index))
            split.immediate.push_back(index);

    std::vector<std::vector<std::string>> rows;
    auto groupRow = [&](int32_t index) {
        const ArmySpecGroup& group = *spec.getLeafGroup(index);
        rows.push_back(
            { std::to_string(group.getPoints()), group.getName(), group.isNonOptional() ? "Core" : "" });
    };
    rows.push_back({ "\nArmy '" + choice.getName() + "': Immediate deployment:" });
    for (int32_t index : split.immediate)
        groupRow(index);
    rows.push_back({ std::to_string(immediate), "Total" });
    // The share really held back, which can fall short of the wish: 750 of 1000 points immediate
    // gives 25.0%. An army worth 0 points skips the division.
    const float actual = split.total > 0
        ? static_cast<float>(split.total - immediate) / static_cast<float>(split.total) * 100.0f
        : 0.0f;
    rows.push_back({ fmt::format("Reserves (desired {:0.1f}%, actual {:0.1f}%):", rp, actual) });
    for (int32_t index : split.reserves)
        groupRow(index);
    rows.push_back({ std::to_string(split.total - immediate), "Total" });
    split.table = t2d::utils::formatTable(rows, { true, false, false });
    logger_log(1, "%s", split.table.c_str());
    return split;
}

// Either sign is enough: a weapon that is an air bomb, or a behaviour tree with a bombing run.
bool Deployer::isAirStrikeUnit(const Blueprint& blueprint) const
{
    if (const auto* weapons = deployerPart<components::RangedWeaponComponent>(blueprint))
        for (const components::RangedWeaponLink& link : weapons->links)
            if (link.weaponSpec && link.weaponSpec->isAirBomb())
                return true;
    const auto* tree = deployerPart<components::BehaviourTreeComponent>(blueprint);
    return tree && tree->tree && tree->tree->hasNodeType(behaviours::NodeType::BombingRun);
}

// Collects the area names that the immediate groups use and counts their units. The count is later
// set against the number of hexes, so reserves and air strikes, which take no hex, are left out.
void Deployer::collectDeploymentAreas(const ArmySpecChoice& choice, const std::set<int32_t>& reserves,
    std::set<std::string>& areas, size_t& count)
{
    const ArmySpec& spec = choice.getSpec();
    for (int32_t index = 0; index < spec.getLeafGroupCount(); ++index) {
        const ArmySpecGroup* group = spec.getLeafGroup(index);
        if (choice.getState(index) == 0 || !group || reserves.count(index) || !group->getEntities())
            continue;
        const EntityGroup& units = *group->getEntities();
        for (int32_t e = 0; e < units.getEntityCount(); ++e) {
            const EntityGroup::EntityView entry = units.getEntity(e);
            if (!entry.slots)
                continue;
            const Blueprint* blueprint = blueprints_.get(entry.blueprintName, true);
            if (!blueprint || isAirStrikeUnit(*blueprint))
                continue;
            // The false asks for the deployment area, as groups in reserve were passed over above.
            areas.insert(inheritedGroupArea(group, false));
            ++count;
        }
    }
}

// Orders the hexes of the side's areas in use from nearest to farthest from the enemy, and marks
// where bands of nearly equal distance start. The hex and distance lists run in parallel, and the
// band starts are indexes into both.
Deployer::HexOrder Deployer::orderDeploymentHexes(
    uint32_t side, const std::set<std::string>& areas, size_t count)
{
    HexOrder order;
    if (!world_)
        return order;
    // Taken at the start, so a call with a world uses one seed whether or not it makes gaps.
    HexShuffle gaps(nextShuffleSeed());
    std::set<int32_t> own;
    std::set<int32_t> enemy;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Side)) {
        const std::string prefix = deployAreaPrefix(id);
        std::vector<const staticmodel::Area*> found;
        world_->findAreasByPrefix(prefix, found);
        // The areas of every other side count as enemy ground, but on the own side only those in
        // use: "deploy1-north" counts for side 1 when "north" is in areas.
        for (const staticmodel::Area* area : found) {
            if (id != side)
                enemy.insert(area->hexIndexes.begin(), area->hexIndexes.end());
            else if (areas.count(area->name.substr(prefix.size())))
                own.insert(area->hexIndexes.begin(), area->hexIndexes.end());
        }
    }
    // The set yields ascending hex indexes and drops duplicates; faceNearestEnemy settles ties by
    // this order.
    for (int32_t hex : enemy)
        if (const staticmodel::Hex* at = world_->getHex(hex))
            order.enemyCentres.push_back(at->getPosition());

    std::vector<std::pair<float, int32_t>> byDistance;
    std::vector<int32_t> candidates;
    for (int32_t hex : own) {
        const staticmodel::Hex* at = world_->getHex(hex);
        if (!at)
            continue;
        // Without enemy areas each distance stays infinite, the sort keeps ascending hex order,
        // and all hexes form one band.
        float nearest = std::numeric_limits<float>::infinity();
        for (const t2d::utils::Vec2& centre : order.enemyCentres)
            nearest = std::min(nearest, deployerDistance(at->getPosition(), centre));
        byDistance.emplace_back(nearest, hex);
        candidates.push_back(hex);
    }
    // Equal distances keep ascending hex order.
    std::stable_sort(
        byDistance.begin(), byDistance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, hex] : byDistance) {
        order.hexes.push_back(hex);
        order.distances.push_back(distance);
    }

    gaps.shuffle(candidates);
    if (!candidates.empty()) {
        // Units per hex. With 50 units for 100 hexes it is 0.5, and 0.5 * 0.6 * 100 sends 30
        // random hexes to the back.
        const float density = static_cast<float>(count) / static_cast<float>(candidates.size());
        if (density < 0.95f) {
            // A thin army leaves random gaps near the front: these hexes go to the back.
            const size_t moved = static_cast<size_t>(
                std::floor((1.0f - density) * 0.6f * static_cast<float>(candidates.size())));
            for (size_t k = 0; k < moved && k < candidates.size(); ++k) {
                // The search cannot fail, because candidates holds the same hexes as the order and
                // each hex is there once.
                auto at = std::find(order.hexes.begin(), order.hexes.end(), candidates[k]);
                const size_t position = static_cast<size_t>(at - order.hexes.begin());
                const float distance = order.distances[position];
                order.hexes.erase(at);
                // The distance must move together with its hex, or the two lists would no longer
                // match.
                order.distances.erase(order.distances.begin() + static_cast<std::ptrdiff_t>(position));
                order.hexes.push_back(candidates[k]);
                order.distances.push_back(distance);
            }
        }
    }

    // Holds the upper edge of the current band, which is its first distance plus 0.1. For 1.0,
    // 1.05 and 1.2 the edge is 1.1, so 1.05 belongs to the first band and 1.2 opens another at
    // index 2. The lower test opens a band where distances drop, as they can among the hexes moved
    // to the back.
    float band = std::numeric_limits<float>::min();
    for (size_t j = 0; j < order.distances.size(); ++j)
        if (order.distances[j] > band || order.distances[j] < band - 0.2f) {
            order.bandStarts.push_back(j);
            band = order.distances[j] + 0.1f;
        }
    return order;
}

// Deploys the whole choice for one side. Each step needs the one before it: the reserves decide
// which areas count, and the areas and the unit count decide the hex order.
void Deployer::deployArmy(const ArmySpecChoice& choice, uint32_t side)
{
    if (!world_)
        return;
    gameLog_.logDeployForce(side, choice);
    // Lets layOutOffMapPlans act when its event comes.
    armiesDeployed_ = true;
    const ReserveSplit split = chooseReserves(choice);
    const std::set<int32_t> reserves(split.reserves.begin(), split.reserves.end());
    std::set<std::string> areas;
    size_t count = 0;
    collectDeploymentAreas(choice, reserves, areas, count);
    // Made once and shared by all groups, so it covers every area in use; chooseHex narrows it to
    // the area of the unit.
    const HexOrder order = orderDeploymentHexes(side, areas, count);

    const ArmySpec& spec = choice.getSpec();
    for (int32_t index = 0; index < spec.getLeafGroupCount(); ++index) {
        const ArmySpecGroup* group = spec.getLeafGroup(index);
        if (choice.getState(index) == 0 || !group || !group->getEntities())
            continue;
        // Fresh for each leaf group, so its list of spawned units holds only that group's, and a
        // unit looks for transports among those alone.
        GroupPlacement placement;
        placement.group = group;
        placement.side = side;
        placement.reserve = reserves.count(index) > 0;
        placement.offMap = group->isArriveOffMap();
        placement.areaName = inheritedGroupArea(group, placement.reserve);
        const EntityGroup& units = *group->getEntities();
        // Entries spawn in the group's order, so a transport must come before the units that are
        // to ride in it.
        for (int32_t e = 0; e < units.getEntityCount(); ++e) {
            const EntityGroup::EntityView entry = units.getEntity(e);
            if (entry.slots)
                deployEntity(entry.blueprintName, entry.slots, placement, order);
        }
    }
}

// Tries the transports of the unit's own group first, then free hexes from the front backwards.
// The area must not be empty, because its first hex is the last resort. boarding is true only when
// the returned hex was chosen for a transport there.
int32_t Deployer::chooseHex(const Blueprint& blueprint, const gamerules::MovementAbility* ability,
    uint32_t side, const std::set<int32_t>& area, const std::vector<uint32_t>& spawned, const HexOrder& order,
    bool& boarding)
{
    boarding = false;
    // Hexes where a transporter spawned earlier in this group now stands.
    std::set<int32_t> transportHexes;
    for (uint32_t id : spawned) {
        const auto* links = entities_.peek<components::ChildLinksComponent>(id);
        if (links && links->transporter)
            transportHexes.insert(positions_.getHexIndex(id));
    }
    for (int32_t hex : area) {
        if (!transportHexes.count(hex))
            continue;
        int report = 0;
        // Having a transporter in the hex is not enough: the entry check must report boarding. A
        // unit without a movement ability takes the first such hex unchecked.
        if (!ability
            || (canPlace(blueprint, side, ability, hex, report)
                && report == gamerules::kEntryBoardTransport)) {
            boarding = true;
            return hex;
        }
    }

    HexShuffle shuffle(nextShuffleSeed());
    for (size_t i = 0; i < order.hexes.size(); ++i) {
        if (!area.count(order.hexes[i]))
            continue;
        // The rest of this band and the whole of the next one.
        auto band = std::lower_bound(order.bandStarts.begin(), order.bandStarts.end(), i);
        // With band starts 0, 4 and 9, i = 0 draws from positions 0 to 3, i = 1 from 1 to 8, and i
        // = 5 from 5 to the end.
        size_t end = order.hexes.size();
        if (band != order.bandStarts.end() && band + 1 != order.bandStarts.end())
            end = *(band + 1);
        // The order spans all areas of the army, so hexes outside this unit's area are dropped
        // here.
        std::vector<int32_t> candidates;
        for (size_t j = i; j < end; ++j)
            if (area.count(order.hexes[j]))
                candidates.push_back(order.hexes[j]);
        shuffle.shuffle(candidates);
        for (int32_t hex : candidates) {
            if (!world_->getHex(hex))
                continue;
            int report = 0;
            // A hex that can be entered only by boarding is refused, because boarding is false on
            // this path and deployEntity would not link the unit to a transport.
            if (!ability
                || (canPlace(blueprint, side, ability, hex, report)
                    && report != gamerules::kEntryBoardTransport))
                return hex;
        }
    }
    // Crowded out: the area's first hex, unchecked.
    return *area.begin();
}

// Spawns one unit of a group: picks its blueprint and position, then sets facing, quality, arrival
// record, transport and plan on the new entity. The later steps work on the entity's own
// components, so they must follow the spawn.
void Deployer::deployEntity(const std::string& blueprintName, const components::DraftEntity* slots,
    GroupPlacement& placement, const HexOrder& order)
{
    const Blueprint* named = blueprints_.get(blueprintName, true);
    if (!named)
        return;
    // The default variant, where there is one, replaces the named blueprint for spawning and
    // movement. The air strike test below stays with the named one, as in collectDeploymentAreas.
    const Blueprint* variant = entityInfo_.getDefaultVariantBlueprint(*named);
    const Blueprint& blueprint = variant ? *variant : *named;
    const gamerules::MovementAbility* ability = deployerAbilityOf(blueprint);
    const ArmySpecGroup& group = *placement.group;
    // A group already drawn as a reserve ignores its random arrival; the default of -1 means none.
    const bool randomArrival = !placement.reserve && group.getRandomArrival() >= 1;

    // Kept when the group names no area or the area cannot be found; the unit is spawned there all
    // the same.
    t2d::utils::Vec3 position = kNoAreaPosition;
    bool boarding = false;
    if (placement.reserve || placement.offMap)
        position = kOffMapPosition;
    else if (isAirStrikeUnit(*named))
        position = kAirStrikePosition;
    else if (!placement.areaName.empty()) {
        const std::string areaName = deployAreaPrefix(placement.side) + placement.areaName;
        const staticmodel::Area* area = world_->getArea(areaName);
        if (!area || area->hexIndexes.empty())
            logger_log(3, "No such ScriptingArea: '%s' when deploying a '%s'", areaName.c_str(),
                blueprint.getName().c_str());
        else {
            // The check above guarantees the non-empty area that chooseHex needs.
            const int32_t hex = chooseHex(
                blueprint, ability, placement.side, area->hexIndexes, placement.spawned, order, boarding);
            if (const staticmodel::Hex* at = world_->getHex(hex))
                position = { at->getPosition().x, at->getPosition().y, at->getHeight() };
        }
    }

    // Passing kNoEntity leaves the choice of the id to the spawner.
    const uint32_t entity = spawnWithComponents(slots, blueprint, position, placement.side, state::kNoEntity);
    if (entity == state::kNoEntity)
        return;
    // Lets later units of the group find this one as a transport.
    placement.spawned.push_back(entity);
    // The spawner may have moved the unit next to a crowded hex: it faces from where it stands.
    if (const auto* at = entities_.peek<components::PositionComponent>(entity))
        position = { at->x, at->y, at->z };
    faceNearestEnemy(entity, position, order.enemyCentres);

    // The group's quality overrides the one the unit was spawned with, but a unit without the
    // component is not given one.
    if (group.hasQuality())
        if (auto* quality = entities_.get<components::QualityComponent>(entity))
            quality->quality = group.getQuality();

    // Off-map arrival is not part of this test, so such a unit counts as deployed although it
    // stands at the off-map position.
    const bool arrived = !placement.reserve && !randomArrival;
    if (auto* deployment = entities_.get<components::DeploymentComponent>(entity)) {
        // A record the entry or blueprint brought keeps its arrival points and costs.
        if (!arrived) {
            deployment->turn = components::DeploymentComponent::kReserveTurn;
            deployment->deployed = false;
            deployment->returnChance = randomArrival ? group.getRandomArrival() : -1;
        }
    } else {
        auto record = std::make_unique<components::DeploymentComponent>();
        record->cost = 0;
        record->turn = arrived ? 0 : components::DeploymentComponent::kReserveTurn;
        record->mayDeploy = true;
        record->deployed = arrived;
        record->returnChance = randomArrival ? group.getRandomArrival() : -1;
        // Stored without the "deploy1-" prefix; for a unit in reserve this is the reserve area.
        if (!placement.areaName.empty())
            record->armyArea = t2d::utils::internString(placement.areaName);
        entities_.addComponent(std::move(record), entity);
    }

    if (boarding)
        boardTransport(entity);

    // Only a unit whose behaviour tree accepts plan orders receives the group's preplanned turns.
    const std::set<int32_t>& turns = group.getPreplannedTurns();
    const auto* tree = entities_.peek<components::BehaviourTreeComponent>(entity);
    if (!turns.empty() && tree && tree->tree
        && behaviours::acceptsOrderType(tree->tree->getRoot(), orders::OrderType::Plan)) {
        auto* plan = entities_.get<components::PlanComponent>(entity);
        if (!plan) {
            entities_.addComponent(std::make_unique<components::PlanComponent>(), entity);
            // Fetched again because the new component was moved into the entity manager.
            plan = entities_.get<components::PlanComponent>(entity);
        }
        // Drops entries the unit was spawned with, so the plan holds the group's turns alone, in
        // ascending order as the set gives them. The hex is 0 for now; layOutOffMapPlans fills it
        // in.
        plan->entries.clear();
        for (int32_t turn : turns)
            plan->entries.push_back({ turn, 0 });
        plan->lead = group.getMinimumPlanAhead();
    }
}

// Links the unit to a transporter of its own side in the same hex. If none has room, the unit
// stays in the hex without a link.
void Deployer::boardTransport(uint32_t entity)
{
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity);
    if (!allegiance)
        return;
    std::vector<uint32_t> here;
    // The mask asks for both components, which is why they are used below without a null test.
    positions_.getEntitiesInHexIndex(positions_.getHexIndex(entity),
        components::componentMask(ComponentType::Allegiance, ComponentType::ChildLinks), here);
    for (uint32_t other : here) {
        if (other == entity)
            continue;
        const auto* links = entities_.peek<components::ChildLinksComponent>(other);
        if (!links->transporter
            || entities_.peek<components::AllegianceComponent>(other)->side != allegiance->side)
            continue;
        // A free place is a link that is not permanent and holds no entity.
        auto free
            = std::find_if(links->links.begin(), links->links.end(), [](const components::ChildLink& link) {
                  return !link.permanent && link.entity == state::kNoEntity;
              });
        if (free == links->links.end())
            continue;
        // One transporter takes the unit, the first in the hex's order with room.
        const size_t slot = static_cast<size_t>(free - links->links.begin());
        // The link is stored on both sides, here in the transporter and below in the unit's parent
        // link; changing one without the other would leave them in disagreement.
        entities_.get<components::ChildLinksComponent>(other)->links[slot].entity = entity;
        auto* parent = entities_.get<components::ParentLinkComponent>(entity);
        if (!parent) {
            entities_.addComponent(std::make_unique<components::ParentLinkComponent>(), entity);
            parent = entities_.get<components::ParentLinkComponent>(entity);
        }
        parent->parent = other;
        return;
    }
}

// Builds a blueprint for this one unit: a component in slots wins over the blueprint's own of the
// same type, and null slots take everything from the blueprint. Parts are cloned, so neither
// source is touched.
uint32_t Deployer::spawnWithComponents(const components::DraftEntity* slots, const Blueprint& blueprint,
    t2d::utils::Vec3 position, uint32_t side, uint32_t id)
{
    components::DraftEntity made;
    uint64_t inherited = 0;
    for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
        const auto type = static_cast<ComponentType>(t);
        if (slots && (*slots)[type])
            made[type] = (*slots)[type]->clone();
        else if (const components::Component* own = blueprint.getComponent(type)) {
            made[type] = own->clone();
            // The bit marks a component as taken from the blueprint rather than from the entry.
            inherited |= components::componentMask(type);
        }
    }
    // A unit placed on the map needs a place even when its blueprint names none.
    if (!made[ComponentType::Position])
        made[ComponentType::Position] = std::make_unique<components::PositionComponent>();
    // Held by unique_ptr, so the pointer given to the spawner stays valid when the vector grows.
    madeBlueprints_.push_back(std::make_unique<Blueprint>(
        std::string(), false, &blueprint, std::move(made), std::map<int, std::string>(), inherited));
    return spawner_.spawn(madeBlueprints_.back().get(), id, state::SpawnType::ArmyDeployment, position, side);
}

// Turns the unit towards a weighted centre of the nearest enemy hexes, the closest counting most,
// so that it faces the enemy front and not just one hex.
void Deployer::faceNearestEnemy(
    uint32_t entity, t2d::utils::Vec3 position, const std::vector<t2d::utils::Vec2>& enemy)
{
    auto* facing = entities_.get<components::FacingComponent>(entity);
    if (!facing)
        return;
    const t2d::utils::Vec2 from { position.x, position.y };
    std::vector<std::pair<float, size_t>> nearest;
    nearest.reserve(enemy.size());
    // The index is the second part of the pair, so equal distances sort by position in the enemy
    // list.
    for (size_t k = 0; k < enemy.size(); ++k)
        nearest.emplace_back(deployerDistance(from, enemy[k]), k);
    const size_t n = std::min(kDeployerFacingNeighbours, nearest.size());
    // Ties keep the earlier hex.
    std::partial_sort(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(n), nearest.end());
    // With no enemy hexes the unit faces the map's origin.
    t2d::utils::Vec2 target { 0.0f, 0.0f };
    if (n > 0) {
        const float first = nearest[0].first;
        const float spread = nearest[n - 1].first - first;
        // Covers a single hex as well as hexes at practically one distance, where dividing by the
        // spread would fail.
        if (spread < 1e-5f)
            target = enemy[nearest[0].second];
        else {
            float sumX = 0.0f;
            float sumY = 0.0f;
            float sumWeights = 0.0f;
            for (size_t k = 0; k < n; ++k) {
                // The share runs from 1 for the nearest to 0 for the farthest. Distances 2, 3 and
                // 4 give shares 1, 0.5 and 0, and weights 1, 0.0625 and 0. The nearest adds a full
                // 1, so the sum of weights is never 0.
                const float share = (spread - (nearest[k].first - first)) / spread;
                const float weight = share * share * share * share;
                sumX += weight * enemy[nearest[k].second].x;
                sumY += weight * enemy[nearest[k].second].y;
                sumWeights += weight;
            }
            target = { sumX / sumWeights, sumY / sumWeights };
        }
    }
    // The facing is stored as a direction of length one, so only the angle to the target matters,
    // not its distance.
    const float angle = t2d::utils::detAtan2(target.y - from.y, target.x - from.x);
    facing->x = t2d::utils::detCos(angle);
    facing->y = t2d::utils::detSin(angle);
}

// Tells whether a unit may stand in the hex; report receives the detail from the entry rules, such
// as boarding a transport.
bool Deployer::canPlace(const Blueprint& blueprint, uint32_t side, const gamerules::MovementAbility* ability,
    int32_t hex, int& report)
{
    // Reset first, so a caller never reads a value from an earlier hex.
    report = 0;
    const staticmodel::Hex* at = world_->getHex(hex);
    // Reached from addReserves only, as chooseHex does not ask for units without an ability. Here
    // terrain 3 and 4 and obstructions refuse the hex.
    if (!ability) {
        if (!at)
            return true;
        const int32_t terrain = at->getTerrainIndex();
        return terrain != 3 && terrain != 4
            && !positions_.hexHasEntityWith(hex, components::componentMask(ComponentType::Obstruction));
    }
    if (!at)
        return false;
    const gamerules::UnitMoveData mover = state::Spawner::describeMover(blueprint, side, entities_, mod_);
    const gamerules::MovePermission permission
        = gamerules::canEnterHex(*ability, mover, hex, *world_, positions_, entities_, report);
    // An entry that would end a move is good enough, since a placed unit goes no further.
    return permission == gamerules::MovePermission::Allowed
        || permission == gamerules::MovePermission::AllowedEndsMove;
}

void Deployer::deployRosters(const UnitRoster* core, const UnitRoster* support)
{
    // Without a given side, the rosters belong to the local player.
    deployRosters(core, support, players_.getLocalPlayerId());
}

void Deployer::deployRosters(const UnitRoster* core, const UnitRoster* support, uint32_t side)
{
    if (!world_)
        return;
    armiesDeployed_ = true;
    // Taken from the first other side found; Standard when there is none.
    uint32_t difficulty = static_cast<uint32_t>(components::AIDifficulty::Standard);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Side))
        if (id != side) {
            difficulty = static_cast<uint32_t>(
                static_cast<const components::SideComponent*>(component.get())->aiDifficulty);
            break;
        }
    // Shared by both rosters, so a support unit cannot take a point that a core unit used; core
    // units come first.
    std::set<uint32_t> usedPoints;
    if (core)
        for (const RosterEntry& entry : core->getEntries())
            deployRosterEntry(entry, true, side, difficulty, usedPoints);
    if (support)
        for (const RosterEntry& entry : support->getEntries())
            deployRosterEntry(entry, false, side, difficulty, usedPoints);
}

void Deployer::deployRosterEntry(
    const RosterEntry& entry, bool core, uint32_t side, uint32_t difficulty, std::set<uint32_t>& usedPoints)
{
    // An entry with no hit points left is not brought in.
    if (!entry.blueprint || entry.hitPoints < 1)
        return;
    t2d::utils::Vec3 position = kNoAreaPosition;
    t2d::utils::Vec2 facing { 0.0f, 1.0f };
    uint32_t id = state::kNoEntity;
    if (entry.place) {
        const std::string place = t2d::utils::internedCString(entry.place);
        const std::vector<const staticmodel::DeploymentPoint*> points
            = world_->findDeploymentPointsContaining(place);
        if (points.empty())
            logger_log(3, "No such deployment: '%s'", place.c_str());
        else {
            const staticmodel::DeploymentPoint* point = points.front();
            // The search also returns longer names containing the text, so an exact match is
            // preferred: of "North 2" and "North", the place "North" takes the second. With no
            // exact match the first found is used.
            for (const staticmodel::DeploymentPoint* candidate : points)
                if (candidate->name == place) {
                    point = candidate;
                    break;
                }
            position = point->position;
            facing = point->facing;
            // The entity takes the id of its deployment point, if that is still free.
            id = static_cast<uint32_t>(point->id);
            // Two units on one point, or a point whose id an entity holds: the unit still
            // comes, under an id of its own.
            if (!usedPoints.insert(id).second || entities_.exists(id)) {
                logger_log(3, "Deployment point %u already taken, '%s' gets a new id", id,
                    entry.blueprint->getName().c_str());
                id = state::kNoEntity;
            }
        }
    }
    const uint32_t entity = spawnWithComponents(nullptr, *entry.blueprint, position, side, id);
    if (entity == state::kNoEntity)
        return;
    if (auto* hitPoints = entities_.get<components::HitPointsComponent>(entity)) {
        hitPoints->current = entry.hitPoints;
        // A damaged unit recovers by difficulty: at 2 of 4 hit points it gets 4 on Casual, 3 on
        // Standard and stays at 2 otherwise. Adding one cannot pass the full value, as the unit is
        // below it here.
        if (hitPoints->current < hitPoints->full) {
            if (difficulty == static_cast<uint32_t>(components::AIDifficulty::Casual))
                hitPoints->current = hitPoints->full;
            else if (difficulty == static_cast<uint32_t>(components::AIDifficulty::Standard))
                hitPoints->current += 1;
        }
    }
    if (auto* facingComponent = entities_.get<components::FacingComponent>(entity)) {
        facingComponent->x = facing.x;
        facingComponent->y = facing.y;
    }
    if (core) {
        auto force = std::make_unique<components::CoreForceComponent>();
        // The place name is kept even when no deployment point matched it.
        force->name = entry.place;
        entities_.addComponent(std::move(force), entity);
    }
}

// Brings up to count undeployed units of the side onto free deployment points, picked at random.
// Fewer arrive when the candidates run out first.
void Deployer::addReserves(uint32_t side, uint32_t count)
{
    if (!world_)
        return;
    std::vector<uint32_t> candidates;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Deployment)) {
        const auto* deployment = static_cast<const components::DeploymentComponent*>(component.get());
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        if (!deployment->deployed && deployment->deploymentPointName && allegiance && allegiance->side == side
            && entities_.peek<components::PositionComponent>(id))
            candidates.push_back(id);
    }
    while (count > 0 && !candidates.empty()) {
        // A drawn unit leaves the list whether or not it finds a place, so the loop ends; one that
        // finds none does not use up the count.
        const size_t at = die_.next() % candidates.size();
        const uint32_t entity = candidates[at];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        const Blueprint* blueprint = entities_.getBlueprint(entity);
        if (!blueprint) {
            logger_log(3, "Reserve candidate entity %u lacks original blueprint", entity);
            continue;
        }
        const auto* deployment = entities_.peek<components::DeploymentComponent>(entity);
        const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
        // Read from the entity itself and not from its blueprint, so the present state of the unit
        // decides.
        const gamerules::MovementAbility* ability = mobility ? mobility->movementAbility : nullptr;
        for (const staticmodel::DeploymentPoint* point : world_->findDeploymentPoints(
                 t2d::utils::internedCString(deployment->deploymentPointName), static_cast<int32_t>(side))) {
            const staticmodel::Hex* hex = world_->getHexAt({ point->position.x, point->position.y });
            int report = 0;
            // The first point whose hex admits the unit is taken; points off the map are passed
            // over.
            if (!hex || !canPlace(*blueprint, side, ability, hex->getIndex(), report))
                continue;
            auto* position = entities_.get<components::PositionComponent>(entity);
            // The old position is saved before the overwrite, because the children are moved from
            // the old place to the new one.
            const t2d::utils::Vec3 from { position->x, position->y, position->z };
            const t2d::utils::Vec3 to { hex->getPosition().x, hex->getPosition().y, hex->getHeight() };
            position->x = to.x;
            position->y = to.y;
            position->z = to.z;
            markDeployerRedraw(entities_, entity);
            shiftChildPositions(entity, from, to, entities_);
            entities_.get<components::DeploymentComponent>(entity)->deployed = true;
            // The next candidate's check asks positions_ about hexes, so it must see this unit in
            // its new one.
            positions_.invalidate();
            --count;
            break;
        }
    }
}

// Gives the plans of units an actual hex, one for each side, when the layout event comes. Before
// any army was deployed here it leaves plans alone.
void Deployer::layOutOffMapPlans()
{
    if (!armiesDeployed_ || !world_)
        return;
    std::map<uint32_t, int32_t> layoutHexes;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Side)) {
        const auto edge = static_cast<const components::SideComponent*>(component.get())->homeEdge;
        // A quarter of the way in from the side's own edge; the middle for a side without one.
        float share = 0.5f;
        // On a map of 20 rows, North gives row 5, South row 15 and any other edge row 10.
        if (edge == components::HomeEdge::North)
            share = 0.25f;
        else if (edge == components::HomeEdge::South)
            share = 0.75f;
        // Halves go to the even number: 15 columns give 7.5 and so column 8, and 17 give 8.5 and
        // column 8 too.
        const int32_t column = roundPointsHalfEven(static_cast<float>(world_->getColumns()) * 0.5f);
        const int32_t row = roundPointsHalfEven(static_cast<float>(world_->getRows()) * share);
        const int32_t hex = world_->getGrid().getHexIndexAt(staticmodel::HexGrid::getHexCentre(column, row));
        // A side whose point lies on no hex is left out, and its plans keep the hexes they have.
        if (hex >= 0)
            layoutHexes[id] = hex;
    }
    std::vector<uint32_t> planned;
    // The ids are copied first, so the plans are not changed while their component map is being
    // walked.
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Plan))
        planned.push_back(id);
    for (uint32_t id : planned) {
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        if (!allegiance)
            continue;
        auto found = layoutHexes.find(allegiance->side);
        if (found == layoutHexes.end())
            continue;
        // Every entry of the plan gets the same hex, replacing what was there.
        for (components::PlanEntry& entry : entities_.get<components::PlanComponent>(id)->entries)
            entry.hex = found->second;
    }
}

} // namespace armies
