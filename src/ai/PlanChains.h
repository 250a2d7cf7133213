// The plan-step chains that choose one unit's order: the general chain, the
// defensive chain, the leader chain and the control-point chain, and the
// attack-only second passes that look again when a chain chose to stay put.
// Built for one unit's decision and dropped with it; the steps of a second pass
// are those of its first pass with the links changed.
#pragma once

#include "ai/ApproachDropZone.h"
#include "ai/AttackHex.h"
#include "ai/AvoidArea.h"
#include "ai/AvoidEnteringMinefields.h"
#include "ai/CloseAttack.h"
#include "ai/ConserveAmmo.h"
#include "ai/EnterDefensivePosition.h"
#include "ai/GetWithinRange.h"
#include "ai/HoldDefensivePosition.h"
#include "ai/JoinFriendlyUnit.h"
#include "ai/MoveToArea.h"
#include "ai/ObserveEnemies.h"
#include "ai/OccupyControlPoint.h"
#include "ai/PositionForBetterAttack.h"
#include "ai/RangedAttack.h"
#include "ai/StayInSamePlace.h"
#include "ai/StayInTransport.h"
#include "ai/Unload.h"

#include <initializer_list>
#include <memory>

namespace ai
{

class HexRegionPartition;

class PlanChains
{
public:
    struct Services {
        state::EntityManager& entities;
        logic::PositionInfo& positionInfo;
        logic::EntityInfo& entityInfo;
        logic::CombatInfo& combatInfo;
        logic::MoveInfo& moveInfo;
        const staticmodel::Mod& mod;
        gamerules::CombatFactory& combatFactory;
        SharedAICache& sharedCache;
        PathFinder& pathFinder;
        state::ReplayRecords& replay;
        AICache& cache;
        EnemyDistanceCache* enemyDistances;
        AIRandom& random;
    };

    explicit PlanChains(const Services& services);
    PlanChains(const PlanChains&) = delete;
    PlanChains& operator=(const PlanChains&) = delete;

    using Chosen = std::shared_ptr<orders::PossibleOrder>;
    Chosen general(
        const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world);
    // Only the attacks: run after the general chain chose to stay.
    Chosen generalAttacksOnly(
        const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world);
    Chosen defensive(
        const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world);
    // Only the ranged attacks: run after the defensive chain chose to stay.
    Chosen defensiveAttacksOnly(
        const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world);
    Chosen leader(
        const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world);
    Chosen controlPoint(const Candidates& candidates, const HexRegionPartition& regions, uint32_t unit,
        uint32_t player, const staticmodel::World& world);

private:
    // Links each step to the next as both children; the last gets none.
    static OrderFilterNode& link(std::initializer_list<OrderFilterNode*> steps);

    Services services_;
    AvoidEnteringMinefields avoidMinefields_;
    AvoidArea avoidArea_;
    StayInTransport stayInTransport_;
    MoveToArea moveToArea_;
    ApproachDropZone approachDropZone_;
    OccupyControlPoint occupyControlPoint_;
    HoldDefensivePosition holdDefensivePosition_;
    GetWithinRange getWithinRange_;
    CloseAttack closeAttack_;
    PositionForBetterAttack positionForBetterAttack_;
    ConserveAmmo conserveAmmo_;
    RangedAttack rangedAttack_;
    AttackHex attackHex_;
    EnterDefensivePosition enterDefensivePosition_;
    ObserveEnemies observeEnemies_;
    StayInSamePlace stayInSamePlace_;
    Unload unload_;
    JoinFriendlyUnit joinFriendlyUnit_;
};

} // namespace ai
