// The queries through which scripts read the game. Every one is read-only except random, which
// advances the game's die; a missing piece answers 0 (or the stated default) instead of failing.
#include "gamerules/GameQueries.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ComponentType.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "scripting/ScriptNumbers.h"
#include "scripting/ScriptState.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace gamerules
{

namespace
{

using components::componentMask;
using components::ComponentType;

// The largest 32-bit unsigned value, which a double holds exactly. The control and allegiance
// queries answer it when there is no side to name.
constexpr double kNone = 4294967295.0;
// A unit as the area and map queries count it.
constexpr uint64_t kUnitTest = componentMask(ComponentType::Position, ComponentType::Allegiance);
// What occupies a hex for the stacking queries.
constexpr uint64_t kStackMask = componentMask(ComponentType::Allegiance, ComponentType::BehaviourTree);
// Allegiance has to stay in this mask: canSeeEnemy reads it from each entity found without a null
// check.
constexpr uint64_t kHexEntityMask
    = componentMask(ComponentType::Position, ComponentType::Allegiance, ComponentType::BehaviourTree);

double flag(bool value)
{
    return value ? 1.0 : 0.0;
}

} // namespace

GameQueries::GameQueries(state::EntityManager& entities, core::Config& settings,
    logic::PositionInfo& positions, Die& die, logic::CombatInfo& combat, const staticmodel::Mod& mod)
    : mod_(mod)
    , entities_(entities)
    , settings_(settings)
    , die_(die)
    , positions_(positions)
    , combat_(combat)
{
    // Registration comes before the loop below, which looks up each query by its name. The
    // registered lambdas capture this, so the object must stay in place for as long as they can be
    // called.
    addGameQueries();
    // The queries about one entity: asked about an id that names none, each answers "none" or 0, which
    // a script cannot tell from a real answer; the first such call of each place in a script says so.
    // entityExists and originalEntityExists are the way to ask, so they stay quiet.
    const std::pair<const char*, int> kEntityArguments[] = { { "control", 0 }, { "allegiance", 0 },
        { "quality", 0 }, { "hitPoints", 0 }, { "isContained", 0 }, { "movedThisPlayerTurn", 0 },
        { "countOfUnitsWithin", 0 }, { "stackedEntities", 0 }, { "stackedEntity", 0 },
        { "closeCombatAttackedThisPlayerTurn", 0 }, { "rangedAttackedThisPlayerTurn", 0 },
        { "canSeeEnemy", 0 }, { "countsInStats", 0 }, { "entityHasComponent", 0 }, { "entityInArea", 1 } };
    // The number is the entity's place among the query's arguments: entityInArea takes the area
    // name first, so its entity is argument 1.
    for (const auto& [name, index] : kEntityArguments)
        registeredQuery(name).setEntityArgument(
            index, [this](uint32_t entity) { return entities_.exists(entity); });
}

// While entityInfo_ is null, lossesCount, lossesVictoryPoints, initialUnitCount and
// spawnedUnitCount answer 0; while players_ is null, humanPlayer and isAIGame do. The pointers are
// tested at each call, so they may be set after the queries are registered.
void GameQueries::setPlayerManagerAndEntityInfo(core::PlayerManager* players, logic::EntityInfo* entityInfo)
{
    players_ = players;
    entityInfo_ = entityInfo;
}

// A side is an entity that carries a SideComponent, so the id of an existing unit without one
// fails too. The unit counts use this check, which logs; queries such as lossesCount test the
// component quietly.
bool GameQueries::checkSide(uint32_t side) const
{
    if (entities_.peek<components::SideComponent>(side))
        return true;
    logger_log(3, "No such side: %u", side);
    return false;
}

// Null means either that there is no world yet or that the name is unknown, and only the second is
// logged.
const staticmodel::Area* GameQueries::findArea(const std::string& name) const
{
    if (!world_)
        return nullptr;
    const staticmodel::Area* area = world_->getArea(name);
    if (!area)
        logger_log(3, "No such ScriptingArea: '%s'", name.c_str());
    return area;
}

bool GameQueries::isInArea(uint32_t entity, const staticmodel::Area& area) const
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    if (!position || !world_)
        return false;
    // The hex under the unit's position decides. A unit off the map has no hex and so lies in no
    // area, even one that touches the map's edge.
    const staticmodel::Hex* hex = world_->getHexAt({ position->x, position->y });
    if (!hex)
        return false;
    if (area.hexIndexes.contains(hex->getIndex()))
        return true;
    // A unit that spreads over the hex sides counts in an area one of its neighbours lies in.
    const auto* obstruction = entities_.peek<components::ObstructionComponent>(entity);
    if (!obstruction || obstruction->occupiedNeighbours == 0)
        return false;
    // It matters only whether occupiedNeighbours is zero; past that test, a neighbour in any of
    // the six directions can bring the unit into the area.
    for (int direction = 0; direction < 6; ++direction) {
        const staticmodel::Hex* neighbour = hex->getNeighbour(direction);
        if (neighbour && area.hexIndexes.contains(neighbour->getIndex()))
            return true;
    }
    return false;
}

// Walks the holders of hit points and narrows them to units of the side inside the area. With
// three such units it returns 3, or 1 when stopAtFirst is set, which is how unitOfSideInArea gets
// its yes or no.
double GameQueries::countUnitsOfSideInArea(const std::string& name, uint32_t side, bool stopAtFirst) const
{
    if (!checkSide(side) || !world_)
        return 0;
    const staticmodel::Area* area = findArea(name);
    if (!area)
        return 0;
    double count = 0;
    for (const auto& [unit, hitPoints] : entities_.getComponents(ComponentType::HitPoints)) {
        // An entity can have hit points without an allegiance; this test drops it before the
        // allegiance is read without a null check.
        if (!entities_.hasComponents(unit, kUnitTest))
            continue;
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(unit);
        // The side is compared first, so the hex lookup in isInArea runs only for the side's own
        // units.
        if (allegiance->side != side || !isInArea(unit, *area))
            continue;
        if (stopAtFirst)
            return 1;
        ++count;
    }
    return count;
}

// Scans the world's hexes in index order and answers 1 at the first one that is in range, in sight
// and holds an entity of another side. A viewer lacking position, allegiance or vision, or whose
// side has no SideComponent, or that stands in no hex, sees nothing.
double GameQueries::canSeeEnemy(uint32_t entity) const
{
    if (!world_
        || !entities_.hasComponents(
            entity, componentMask(ComponentType::Position, ComponentType::Allegiance, ComponentType::Vision)))
        return 0;
    const uint32_t side = entities_.peek<components::AllegianceComponent>(entity)->side;
    if (!entities_.peek<components::SideComponent>(side))
        return 0;
    uint32_t level = 0;
    const staticmodel::Hex* from = positions_.getHexAndLevel(entity, level);
    if (!from)
        return 0;
    const components::TurnCounterComponent* counter = scripting::findTurnCounter(entities_);
    // Without a turn counter the limit is the largest int, which leaves the unit's own range in
    // force. With a fogOfWarSightRange of 8 and a vision range of 12, the scan reaches 8.
    const int32_t limit = counter ? counter->fogOfWarSightRange : std::numeric_limits<int32_t>::max();
    const int32_t range = std::min(limit, entities_.peek<components::VisionComponent>(entity)->range);
    // An airborne viewer skips the sight test and sees each hex in range, except in a mod with 3D
    // line of sight, where its lines are traced like those of other units.
    const bool airborne = !mod_.use3DLineOfSight() && positions_.isAirborne(entity);

    // One rule object is lent to the sight test of each hex, so it has to live until the scan
    // ends.
    ScopedLineOfSightRule rule(mod_, *world_, entities_, positions_, false, false);
    std::vector<uint32_t> seen;
    for (int32_t i = 0; i < world_->getHexCount(); ++i) {
        const staticmodel::Hex* hex = world_->getHex(i);
        // Range is tested before sight, so that no line is traced to a hex too far away to matter.
        if (!hex || from->distanceTo(hex) > range)
            continue;
        // The target level is unsigned: without the clamp to 0, a hex at elevation -1 would be
        // passed as level 4294967295.
        if (!airborne
            && !hasLineOfSight(
                from->getIndex(), level, i, static_cast<uint32_t>(std::max(hex->getElevation(), 0)), *rule))
            continue;
        seen.clear();
        positions_.getEntitiesInHexIndex(i, kHexEntityMask, seen);
        for (uint32_t other : seen)
            if (entities_.peek<components::AllegianceComponent>(other)->side != side)
                return 1;
    }
    return 0;
}

// Pairs each name with a lambda that reads the game when it is called, not now, so world_ and the
// pointers set later are seen as they then stand. A query renamed here must also be renamed in the
// constructor's list of entity arguments if it appears there.
void GameQueries::addGameQueries()
{
    using namespace components;
    // The reader passed in picks one field, which keeps the answer for a missing side in one
    // place. The queries capture this helper by value, because it is a local that is gone when
    // they run.
    const auto sideField = [this](uint32_t side, auto read) -> double {
        const SideComponent* component = entities_.peek<SideComponent>(side);
        return component ? static_cast<double>(read(*component)) : 0.0;
    };
    const auto actionPoints = [this](uint32_t side) -> const ActionPointsComponent* {
        return entities_.getSideActionPoints(side);
    };

    addQuery("lossesCount", [this](uint32_t side) -> double {
        return entityInfo_ && entities_.peek<SideComponent>(side) ? entityInfo_->getSideLossesCount(side) : 0;
    });
    addQuery("lossesVictoryPoints", [this](uint32_t side) -> double {
        return entityInfo_ && entities_.peek<SideComponent>(side)
            ? entityInfo_->getSideLossesVictoryPoints(side)
            : 0;
    });
    addQuery("initialUnitCount", [this](uint32_t side) -> double {
        return entityInfo_ && entities_.peek<SideComponent>(side) ? entityInfo_->getSideInitialUnitCount(side)
                                                                  : 0;
    });
    addQuery("initialUnitVictoryPoints", [sideField](uint32_t side) {
        return sideField(side, [](const SideComponent& s) { return s.initialUnitVictoryPoints; });
    });
    addQuery("spawnedUnitCount", [this](uint32_t side) -> double {
        return entityInfo_ && entities_.peek<SideComponent>(side) ? entityInfo_->getSideSpawnedUnitCount(side)
                                                                  : 0;
    });
    addQuery("spawnedUnitVictoryPoints", [sideField](uint32_t side) {
        return sideField(side, [](const SideComponent& s) { return s.spawnedUnitVictoryPoints; });
    });
    addQuery("controlPointVictoryPoints", [this](uint32_t side) -> double {
        if (!entities_.peek<SideComponent>(side))
            return 0;
        float sum = 0;
        for (const auto& [point, control] : entities_.getComponents(ComponentType::ControlPoint)) {
            const auto* allegiance = entities_.peek<AllegianceComponent>(point);
            const auto* points = entities_.peek<VictoryPointsComponent>(point);
            // A control point without victory points adds nothing here, yet controlPointsHeld
            // still counts it.
            if (allegiance && points && allegiance->side == side)
                sum += points->value;
        }
        return sum;
    });
    addQuery("exitedUnitVictoryPoints", [sideField](uint32_t side) {
        return sideField(side, [](const SideComponent& s) { return s.exitedUnitVictoryPoints; });
    });
    addQuery("gameTurn", [this]() -> double {
        const TurnCounterComponent* counter = scripting::findTurnCounter(entities_);
        return counter ? counter->gameTurn : 0;
    });
    addQuery("phasingSide", [this]() -> double {
        const TurnCounterComponent* counter = scripting::findTurnCounter(entities_);
        // With no turn counter the answer is 0, not the 4294967295 that control and allegiance use
        // for no side.
        return counter ? counter->phasingSide : 0;
    });
    addQuery("control", [this](uint32_t entity) -> double {
        const auto* allegiance = entities_.peek<AllegianceComponent>(entity);
        // An allegiance alone is not enough. For a unit whose side is 5, allegiance answers 5
        // while control answers 4294967295, because the unit is not a control point.
        return allegiance && entities_.hasComponents(entity, componentMask(ComponentType::ControlPoint))
            ? allegiance->side
            : kNone;
    });
    addQuery("entityExists", [this](uint32_t entity) { return flag(entities_.exists(entity)); });
    addQuery("originalEntityExists", [this](uint32_t entity) { return flag(entities_.exists(entity)); });
    addQuery("settingValue", [this](const std::string& key) { return flag(settings_.getBool(key)); });
    addQuery("unitOfSideInArea",
        [this](const std::string& area, uint32_t side) { return countUnitsOfSideInArea(area, side, true); });
    addQuery("countUnitsOfSideInArea",
        [this](const std::string& area, uint32_t side) { return countUnitsOfSideInArea(area, side, false); });
    addQuery("countUnitsOfSideOnMap", [this](uint32_t side) -> double {
        if (!checkSide(side) || !world_)
            return 0;
        double count = 0;
        for (const auto& [unit, hitPoints] : entities_.getComponents(ComponentType::HitPoints)) {
            // The mask test must stand first, since the side comparison after it reads the
            // allegiance unchecked.
            if (!entities_.hasComponents(unit, kUnitTest)
                || entities_.peek<AllegianceComponent>(unit)->side != side)
                continue;
            const auto* position = entities_.peek<PositionComponent>(unit);
            // A position may lie outside every hex; a unit there is left out of the count.
            if (world_->getHexAt({ position->x, position->y }))
                ++count;
        }
        return count;
    });
    addQuery("entityInArea", [this](const std::string& name, uint32_t entity) -> double {
        const staticmodel::Area* area = findArea(name);
        return area ? flag(isInArea(entity, *area)) : 0;
    });
    addQuery("controlPointsHeld", [this](uint32_t side) -> double {
        if (!entities_.peek<SideComponent>(side))
            return 0;
        double count = 0;
        for (const auto& [point, control] : entities_.getComponents(ComponentType::ControlPoint)) {
            const auto* allegiance = entities_.peek<AllegianceComponent>(point);
            if (allegiance && allegiance->side == side)
                ++count;
        }
        return count;
    });
    addQuery("entityHasComponent", [this](uint32_t entity, const std::string& name) -> double {
        ComponentType type = ComponentType::COUNT;
        if (findComponentType(name, type))
            return flag(entities_.hasComponents(entity, componentMask(type)));
        // When the lookup fails, the name COUNT alone is spared the log line; the answer is 0
        // either way.
        if (name != "COUNT")
            logger_log(3, "No such component type: '%s'", name.c_str());
        return 0;
    });
    addQuery("humanPlayer", [this](uint32_t side) -> double {
        // An unknown side or a missing player manager also answers 0, so 0 does not prove that an
        // AI plays the side.
        return flag(players_ && entities_.peek<SideComponent>(side) && !players_->isAIPlayer(side));
    });
    addQuery("isAIGame", [this]() -> double {
        if (!players_)
            return 0;
        // One side played by an AI is enough, whoever plays the others.
        for (const auto& [side, component] : entities_.getComponents(ComponentType::Side))
            if (players_->isAIPlayer(side))
                return 1;
        return 0;
    });
    addQuery("hitPoints", [this](uint32_t entity) -> double {
        const auto* hitPoints = entities_.peek<HitPointsComponent>(entity);
        return hitPoints ? hitPoints->current : 0;
    });
    addQuery("isContained", [this](uint32_t entity) -> double {
        const auto* link = entities_.peek<ParentLinkComponent>(entity);
        // The component can outlast the containment: destroyEntityWithChildren sets a surviving
        // leader's parent to kNoEntity and leaves the component in place.
        return flag(link && link->parent != state::kNoEntity);
    });
    addQuery("movedThisPlayerTurn", [this](uint32_t entity) -> double {
        const auto* mobility = entities_.peek<MobilityComponent>(entity);
        // Any value other than No counts as moved.
        return flag(mobility && mobility->movedThisTurn != MovedThisTurn::No);
    });
    addQuery("countOfUnitsWithin", [this](uint32_t entity) -> double {
        const auto* links = entities_.peek<ChildLinksComponent>(entity);
        if (!links)
            return 0;
        double count = 0;
        // Counts by the same rule as findEmptiedContainer: links to unit 7, to an emptied slot and
        // permanently to unit 9 give 1.
        for (const ChildLink& link : links->links)
            if (link.entity != state::kNoEntity && !link.permanent)
                ++count;
        return count;
    });
    // Each call draws from the game's die, so one call more or less in a script changes the rolls
    // that follow it.
    addQuery("random", [this]() -> double { return static_cast<float>(die_.uniform()); });
    addQuery("triggerVar", [this](const std::string& trigger, const std::string& name) -> double {
        const ScriptComponent* script = scripting::findScriptComponent(entities_);
        if (!script)
            return 0;
        // Variables are filed by trigger first and then by name, so two triggers can use the same
        // name without sharing a value. A missing script, trigger or name answers 0, just as a
        // stored 0 does.
        auto scope = script->variables.find(trigger);
        if (scope == script->variables.end())
            return 0;
        auto found = scope->second.find(name);
        return found == scope->second.end() ? 0
                                            : static_cast<float>(scripting::leadingNumberOf(found->second));
    });
    addQuery("actionPoints", [actionPoints](uint32_t side) -> double {
        const ActionPointsComponent* points = actionPoints(side);
        return points ? points->points : 0;
    });
    addQuery("randomActionPoints", [actionPoints](uint32_t side) -> double {
        const ActionPointsComponent* points = actionPoints(side);
        // The 64-bit difference can go below zero and is then clamped: 12 points over a base of 8
        // give 4, while 5 over a base of 8 give 0.
        return points ? std::max<int64_t>(0, int64_t { points->points } - points->basePoints) : 0;
    });
    addQuery("scenarioPoints", [actionPoints](uint32_t side) -> double {
        const ActionPointsComponent* points = actionPoints(side);
        return points ? points->scenarioPoints : 0;
    });
    addQuery("unoccupiedHexInArea", [this](const std::string& name) -> double {
        // Asks the world directly and not through findArea, so an unknown name answers 0 without a
        // log line.
        const staticmodel::Area* area = world_ ? world_->getArea(name) : nullptr;
        if (!area)
            return 0;
        // A hex is taken only if something in it has both an allegiance and a behaviour tree. An
        // area with no hexes answers 0, as a full one does.
        for (int32_t hex : area->hexIndexes)
            if (!positions_.hexHasEntityWith(hex, kStackMask))
                return 1;
        return 0;
    });
    addQuery("stackedEntities", [this](uint32_t entity) -> double {
        const int32_t hex = positions_.getHexIndex(entity);
        if (hex < 0)
            return 0;
        std::vector<uint32_t> stack;
        positions_.getEntitiesInHexIndex(hex, kStackMask, stack);
        // The count includes the asking entity when it matches the mask itself.
        return static_cast<double>(stack.size());
    });
    addQuery("stackedEntity", [this](uint32_t entity, uint32_t index) -> double {
        const int32_t hex = positions_.getHexIndex(entity);
        if (hex < 0)
            return 0;
        std::vector<uint32_t> stack;
        positions_.getEntitiesInHexIndex(hex, kStackMask, stack);
        // The entity itself is taken out before indexing. With 4, 7 and 9 listed in the hex,
        // stackedEntities(7) gives 3, while stackedEntity(7, 0) gives 4, (7, 1) gives 9 and (7, 2)
        // gives 0, so a script's index runs to the count less two.
        std::erase(stack, entity);
        return index < stack.size() ? stack[index] : 0;
    });
    addQuery("closeCombatAttackedThisPlayerTurn", [this](uint32_t entity) -> double {
        const auto* weapon = entities_.peek<CloseWeaponComponent>(entity);
        return flag(weapon && weapon->attacked);
    });
    addQuery("canSeeEnemy", [this](uint32_t entity) { return canSeeEnemy(entity); });
    addQuery("rangedAttackedThisPlayerTurn", [this](uint32_t entity) -> double {
        std::vector<logic::RangedWeaponComponentRef> weapons;
        // The answer rests on the weapons CombatInfo lists as operational for this entity; one
        // fired link among them is enough.
        combat_.getOperationalRangedWeaponComponents(entity, weapons);
        for (const logic::RangedWeaponComponentRef& weapon : weapons)
            for (const RangedWeaponLink& link : weapon.component->links)
                if (link.fired)
                    return 1;
        return 0;
    });
    addQuery("allegiance", [this](uint32_t entity) -> double {
        const auto* allegiance = entities_.peek<AllegianceComponent>(entity);
        return allegiance ? allegiance->side : kNone;
    });
    addQuery("adHocVPs", [sideField](uint32_t side) {
        return sideField(side, [](const SideComponent& s) { return s.adHocVictoryPoints; });
    });
    addQuery("quality", [this](uint32_t entity) -> double {
        const auto* quality = entities_.peek<QualityComponent>(entity);
        // A missing component answers the number of Average, so a script cannot tell it from a
        // unit that really has that quality.
        return static_cast<double>(quality ? quality->quality : TroopQuality::Average);
    });
    // Takes a float, so a fraction is cut off: 2.7 asks about side 2. The range test is written as
    // a negation so that NaN fails it as well, and the upper bound is 2 to the power 32 because a
    // float cannot hold 4294967295.
    addQuery("score", [this](float side) -> double {
        // Outside the ids an unsigned can hold, no side answers.
        if (!(side >= 0.0f && side < 4294967296.0f))
            return 0;
        const SideComponent* component = entities_.peek<SideComponent>(static_cast<uint32_t>(side));
        return component ? component->score : 0;
    });
    addQuery("countsInStats", [this](uint32_t entity) -> double {
        const auto* allegiance = entities_.peek<AllegianceComponent>(entity);
        // Reads the same flag that makes recordLoss skip an entity; one without an allegiance
        // answers 0, and recordLoss passes over it too.
        return flag(allegiance && !allegiance->uncounted);
    });
}

} // namespace gamerules
