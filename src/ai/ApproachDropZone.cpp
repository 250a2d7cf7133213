/*
 * Scores an aircraft's moves by what the ground unit it carries could do at each destination. It
 * picks the cargo, describes it as a mover, then treats each move by the enemy's distance from its
 * destination: beyond the aircraft's allowance nearer is higher, within it the cargo's own
 * movement ability decides. The results are copied to the scores only at the end, so each early
 * return leaves those as they came.
 */
#include "ai/ApproachDropZone.h"

#include "ai/PlanStepSupport.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "gamerules/MovementAbility.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/EntityInfo.h"
#include "state/EntityManager.h"

namespace ai
{

namespace
{

// Keeps far moves above zero while the distance stays below it: distance 30 gives 9970 and
// distance 20 gives 9980.
constexpr float kScoreBase = 10000.0f;

} // namespace

ApproachDropZone::ApproachDropZone(
    state::EntityManager& entities, logic::EntityInfo& entityInfo, EnemyDistanceCache* enemyDistances)
    : entities_(entities)
    , entityInfo_(entityInfo)
    , enemyDistances_(enemyDistances)
{
}

void ApproachDropZone::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t, const staticmodel::World& world)
{
    using components::ComponentType;
    const auto* links = entities_.peek<components::ChildLinksComponent>(entity);
    if (!links || !enemyDistances_)
        return;
    const uint64_t cargoParts = components::componentMask(
        ComponentType::Position, ComponentType::Allegiance, ComponentType::Mobility);
    uint32_t cargo = state::kNoEntity;
    // The first fitting child decides and later ones are not looked at. The mask also guarantees
    // the allegiance and mobility that are read without a null check further down.
    for (const components::ChildLink& link : links->links)
        if (!link.permanent && link.entity != state::kNoEntity
            && entities_.hasComponents(link.entity, cargoParts)) {
            cargo = link.entity;
            break;
        }
    if (cargo == state::kNoEntity)
        return;
    const auto cargoKind = movementKindOf(entities_, cargo);
    if (movementKindOf(entities_, entity) != components::MovementAbilityType::Air || !cargoKind
        || *cargoKind == components::MovementAbilityType::Air)
        return;

    const auto* cargoMobility = entities_.peek<components::MobilityComponent>(cargo);
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(cargo);
    const auto* obstruction = entities_.peek<components::ObstructionComponent>(cargo);
    // The record describes the cargo, not the aircraft. Obstruction is not in the mask, so without
    // it the type is null, the edge mask 0 and the cargo not loadable.
    gamerules::MoverRecord mover;
    mover.side = allegiance->side;
    mover.sideRecord = entities_.peek<components::SideComponent>(allegiance->side);
    mover.interpenetrationType = obstruction ? obstruction->interpenetrationType : nullptr;
    mover.quality = entities_.peek<components::QualityComponent>(cargo);
    mover.troopCategory = entityInfo_.getTroopCategory(cargo);
    mover.entity = cargo;
    mover.edgeMask = obstruction ? obstruction->occupiedNeighbours : 0;
    mover.loadable = obstruction && obstruction->lt;
    mover.childLinks = entities_.peek<components::ChildLinksComponent>(cargo);

    const float allowance = entities_.peek<components::MobilityComponent>(entity)->allowance;
    std::vector<float> wanted(candidates.size(), 0.0f);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        if (destination < 0)
            continue;
        const int32_t distance = enemyDistances_->getDistance(destination);
        // With no enemy left there is nowhere to drop towards: every move would look equally wanted.
        if (distance == EnemyDistanceCache::kNoEnemy)
            return;
        // The comparison is strict: with an allowance of 12, distance 13 scores 9987 while
        // distance 12 goes on to the cargo check.
        if (allowance < static_cast<float>(distance)) {
            wanted[i] = kScoreBase - static_cast<float>(distance);
            continue;
        }
        gamerules::MoveKind kind = gamerules::MoveKind::Normal;
        const gamerules::MovePermission permission
            = cargoMobility->movementAbility->evaluateMove(mover, -1, destination, world, -1, kind);
        // A hex the cargo may enter only by ending its move there counts as well, since it is to
        // stay where it is dropped.
        wanted[i] = permission == gamerules::MovePermission::Allowed
                || permission == gamerules::MovePermission::AllowedEndsMove
            ? -1.0f
            : 0.0f;
    }
    // Orders other than moves keep their scores, while a move without a destination gets the
    // initial 0.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] && isMove(*candidates[i]))
            scores[i] = wanted[i];
}

} // namespace ai
