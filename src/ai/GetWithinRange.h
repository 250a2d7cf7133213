// Brings a unit to where it can attack. It estimates the best attack the unit
// could make on its nearest enemy and derives a threshold from it; it wants the
// orders that already reach the threshold (attacking from here, or moving this
// turn to a hex worth more); failing that it plans long paths to the hexes from
// which the unit could engage and ranks each move by how little path is left.
#pragma once

#include "ai/OrderFilterNode.h"
#include "components/DefenceEnums.h"

#include <functional>
#include <optional>

namespace gamerules
{
class CombatFactory;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
class ReplayRecords;
} // namespace state
namespace staticmodel
{
class Mod;
class RangedWeaponSpec;
} // namespace staticmodel

namespace ai
{

class AICache;
class PathFinder;
class SharedAICache;

class GetWithinRange : public OrderFilterNode
{
public:
    // The value of one planned shot: the unit, the entity that fires (the unit or
    // an attached child), the enemy, the hex fired from, the weapon, its index and
    // the formation it is fired in.
    using ShotValue = std::function<float(uint32_t unit, uint32_t firing, uint32_t enemy, int32_t firingHex,
        const staticmodel::RangedWeaponSpec& weapon, uint32_t weaponIndex, components::NapoleonicFormation)>;

    // Shots are valued by the combat rules, as for every planned attack of the computer.
    GetWithinRange(const staticmodel::Mod& mod, state::EntityManager& entities, AICache& cache,
        SharedAICache& shared, gamerules::CombatFactory& combatFactory, logic::CombatInfo& combat,
        logic::PositionInfo& positions, logic::MoveInfo& moveInfo, logic::EntityInfo& entityInfo,
        PathFinder& finder, state::ReplayRecords& replays);

    // Values shots some other way than the combat rules.
    void setShotValue(ShotValue value) { shotValue_ = std::move(value); }

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "get within range"; }

private:
    float estimate(uint32_t entity, const staticmodel::World& world);
    void approach(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
        const staticmodel::World& world);
    // The hexes from which the unit could engage, ascending, each once.
    std::vector<int32_t> targetHexes(uint32_t entity, const staticmodel::World& world);

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    AICache& cache_;
    SharedAICache& shared_;
    logic::CombatInfo& combat_;
    logic::PositionInfo& positions_;
    logic::MoveInfo& moveInfo_;
    logic::EntityInfo& entityInfo_;
    PathFinder& finder_;
    gamerules::CombatFactory& combatFactory_;
    state::ReplayRecords& replays_;
    // Empty: the combat rules value the shots.
    ShotValue shotValue_;
};

} // namespace ai
