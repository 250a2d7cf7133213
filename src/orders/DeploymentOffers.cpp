/*
 * Works out where a unit may be deployed, in three stages: whether it may deploy at all now, which
 * hexes its side or its deployment points propose, and whether each of these can take it. Offering
 * runs every candidate through the stages, while checking an order runs them for its one hex, so
 * both follow the same rules. The first stage must pass before the others run, because they use
 * the unit's allegiance, deployment and obstruction without testing for null.
 */
#include "orders/DeploymentOffers.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/MovementAbility.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/DeploymentOrder.h"
#include "scripting/ScriptState.h"
#include "simtypes/BehaviourTree.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <set>
#include <string>

namespace orders
{

using components::ComponentType;

namespace
{

using scripting::findTurnCounter;

// The unit may be deployed at all now: its components, its turn, its side's
// points and whether it already stands deployed.
bool mayDeployNow(uint32_t entity, const state::EntityManager& entities, const staticmodel::Mod& mod)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    const auto* deployment = entities.get<components::DeploymentComponent>(entity);
    const components::TurnCounterComponent* counter = findTurnCounter(entities);
    // Later stages dereference these components, so this test is what keeps them from meeting a
    // null.
    if (!allegiance || !tree || !deployment || !counter
        || !entities.hasComponents(entity, components::componentMask(ComponentType::Obstruction)))
        return false;
    // The unit's behaviour tree must have a place for a deployment order, otherwise nothing would
    // carry it out.
    if (!tree->tree || !behaviours::acceptsOrderType(tree->tree->getRoot(), OrderType::Deployment))
        return false;
    const bool pregame = counter->stage == components::TurnCounterStage::Pregame;
    // A unit with turn 3 is refused while the game turn is 2 and accepted from turn 3 on, so a
    // late reinforcement can still come in.
    if (deployment->turn >= 1 && counter->gameTurn < deployment->turn)
        return false;
    // Turn 0 marks a unit that is placed before the game: once the pregame stage is over it can't
    // be deployed any more.
    if (deployment->turn == 0 && !pregame)
        return false;
    // A free deployment skips the points test, and a side without a points record is not limited
    // by it. With 2 points left a cost of 2 passes and a cost of 3 fails.
    if (mod.usesActionPoints() && deployment->cost > 0)
        if (const auto* points = entities.getSideActionPoints(allegiance->side))
            if (points->points < static_cast<int64_t>(deployment->cost))
                return false;
    // Before the game a unit already placed may be moved to another hex; afterwards deployment
    // happens once.
    return !deployment->deployed || pregame;
}

std::set<int32_t> candidateHexes(uint32_t entity, const state::EntityManager& entities,
    const staticmodel::World& world, logic::PositionInfo& positionInfo)
{
    std::set<int32_t> hexes;
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    // An area named for the side, such as "deploy1" for side 1, decides alone: the unit's
    // deployment points are not looked at, even if the area holds no hexes.
    if (const staticmodel::Area* area = world.getArea("deploy" + std::to_string(allegiance->side)))
        return area->hexIndexes;
    const auto* deployment = entities.get<components::DeploymentComponent>(entity);
    const std::string pointName
        = deployment->deploymentPointName ? t2d::utils::internedCString(deployment->deploymentPointName) : "";
    // Without an area the unit needs both a point name and a hex of its own; lacking either it
    // gets no candidates.
    if (pointName.empty() || !positionInfo.getHex(entity))
        return hexes;
    // Several points may carry the name. Those outside the map are skipped, and two on the same
    // hex give one candidate because the result is a set.
    for (const staticmodel::DeploymentPoint* point :
        world.findDeploymentPoints(pointName, static_cast<int32_t>(allegiance->side)))
        if (const staticmodel::Hex* hex = world.getHexAt({ point->position.x, point->position.y }))
            hexes.insert(hex->getIndex());
    return hexes;
}

// The test of one candidate hex, built once per unit.
class Admission
{
public:
    // Gathers what the movement rules want to know about the unit. None of it depends on the
    // candidate hex, so one object serves the whole loop.
    Admission(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
        const staticmodel::World& world, logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo)
        : entities_(entities)
        , world_(world)
        , positionInfo_(positionInfo)
        , mobility_(entities.get<components::MobilityComponent>(entity))
    {
        const staticmodel::Hex* own = positionInfo.getHex(entity);
        // -1 stands for a unit that is on no hex.
        ownHex_ = own ? own->getIndex() : -1;
        const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
        const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
        const auto* hitPoints = entities.get<components::HitPointsComponent>(entity);
        const auto* morale = entities.get<components::MoralePointsComponent>(entity);
        mover_.side = allegiance->side;
        // The side number is itself the id of the entity that holds the side's record.
        mover_.sideRecord = entities.get<components::SideComponent>(allegiance->side);
        mover_.interpenetrationType = obstruction->interpenetrationType;
        mover_.onlyKnown = false;
        mover_.charge = 0;
        mover_.quality = entities.get<components::QualityComponent>(entity);
        mover_.troopCategory = entityInfo.getTroopCategory(entity);
        mover_.entity = entity;
        mover_.edgeMask = 0;
        mover_.loadable = obstruction->lt;
        mover_.closeAssaultMode = 0;
        mover_.childLinks = entities.get<components::ChildLinksComponent>(entity);
        mover_.merge.troopCategory = mover_.troopCategory;
        mover_.merge.strength = hitPoints ? hitPoints->current : 0;
        mover_.merge.rangedWeapon = entities.get<components::RangedWeaponComponent>(entity);
        mover_.merge.side = mover_.side;
        mover_.merge.army = allegiance->nation;
        mover_.merge.quality = mover_.quality;
        mover_.merge.childLinks = mover_.childLinks;
        // Set for a unit whose full morale is 1 and whose current morale is 0, in a mod without
        // action points; 0 out of 5 does not count.
        mover_.merge.noMorale
            = morale && morale->current == 0 && morale->full == 1 && !mod.usesActionPoints();
        mover_.merge.blueprint = entities.getBlueprint(entity);
        mover_.disembarkHex = -1;
        const auto* facing = entities.get<components::FacingComponent>(entity);
        facing_ = facing ? staticmodel::facingFromVector({ facing->x, facing->y }) : 0;
    }

    // A unit without mobility is judged by terrain and occupation here, a mobile one by its own
    // movement ability.
    bool admits(int32_t hexIndex)
    {
        const staticmodel::Hex* hex = world_.getHex(hexIndex);
        if (!hex)
            return false;
        if (!mobility_) {
            const staticmodel::HexTerrainType terrain = hex->getTerrain().getIndex();
            if (terrain == staticmodel::HexTerrainType::Impassable
                || terrain == staticmodel::HexTerrainType::Blocked)
                return false;
            // Anything with an Obstruction component on the hex keeps an immobile unit out,
            // whichever side it belongs to.
            return !positionInfo_.hexHasEntityWith(
                hexIndex, components::componentMask(ComponentType::Obstruction));
        }
        // The unit's present hex is refused, so a mobile unit is not offered a deployment to where
        // it already stands.
        if (!mobility_->movementAbility || hexIndex == ownHex_)
            return false;
        gamerules::MoveKind kind = gamerules::MoveKind::Normal;
        const gamerules::MovePermission permission
            = mobility_->movementAbility->evaluateMove(mover_, -1, hexIndex, world_, facing_, kind);
        // A hex that would end a move is as good as any other for placing a unit. The kind filled
        // in by the call is not needed here.
        return permission == gamerules::MovePermission::Allowed
            || permission == gamerules::MovePermission::AllowedEndsMove;
    }

private:
    [[maybe_unused]] state::EntityManager& entities_;
    const staticmodel::World& world_;
    logic::PositionInfo& positionInfo_;
    const components::MobilityComponent* mobility_;
    gamerules::MoverRecord mover_;
    int32_t ownHex_ = -1;
    int facing_ = 0;
};

} // namespace

void addPossibleDeployments(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, std::vector<std::shared_ptr<PossibleOrder>>& out,
    logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo)
{
    // Must come first: the cost lookup and the Admission constructor below rely on components this
    // test has found.
    if (!mayDeployNow(entity, entities, mod))
        return;
    const std::set<int32_t> candidates = candidateHexes(entity, entities, world, positionInfo);
    if (candidates.empty())
        return;
    const uint32_t cost = entities.get<components::DeploymentComponent>(entity)->cost;
    Admission admission(entity, entities, mod, world, positionInfo, entityInfo);
    // The set iterates in ascending order, which gives the offers their fixed order.
    for (int32_t hex : candidates)
        if (admission.admits(hex))
            out.push_back(std::make_shared<PossibleOrder>(
                std::make_shared<DeploymentOrder>(entity, static_cast<uint32_t>(hex), cost)));
}

bool checkDeploymentOrder(const DeploymentOrder& order, state::EntityManager& entities,
    const staticmodel::Mod& mod, const staticmodel::World& world, logic::PositionInfo& positionInfo,
    logic::EntityInfo& entityInfo)
{
    const uint32_t entity = order.entity();
    if (!mayDeployNow(entity, entities, mod))
        return false;
    // The order reports its own cost as its action point cost, so one that arrives with a
    // different figure would charge the side wrongly.
    if (order.getCost() != entities.get<components::DeploymentComponent>(entity)->cost)
        return false;
    const std::set<int32_t> candidates = candidateHexes(entity, entities, world, positionInfo);
    const auto hex = static_cast<int32_t>(order.getHex());
    // An index above 0x7FFFFFFF would turn negative in the cast, 0xFFFFFFFF becoming -1, so it is
    // refused before the converted value is used.
    if (order.getHex() > 0x7FFFFFFFu || !candidates.count(hex))
        return false;
    return Admission(entity, entities, mod, world, positionInfo, entityInfo).admits(hex);
}

} // namespace orders
