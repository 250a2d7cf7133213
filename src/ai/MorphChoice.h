// Whether a unit should change its form before shooting or holding: rates every
// form of its morph cycle where it stands and picks the best shooter, a square
// against cavalry that can reach it, or the fastest form; a guard stops a unit
// from morphing back and forth without end.
#pragma once

#include "ai/OrderFilterNode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace components
{
class Blueprint;
class BlueprintManager;
} // namespace components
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
namespace orders
{
class Order;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel

namespace ai
{

class PathFinder;
class SharedAICache;

// One form a unit could take where it stands.
struct MorphOption {
    const components::Blueprint* blueprint = nullptr;
    float movement = 0.0f;
    int32_t maximumRange = 0;
    float effectiveness = 0.0f;
    int32_t indirectFire = 0;
};

// a outranges b, or equals its range and hits harder.
bool isBetterShooter(const MorphOption& a, const MorphOption& b);

// The last unit given a morph and how often in a row; reset every turn.
struct MorphGuard {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t entity = kNone;
    uint32_t count = 0;
    void reset()
    {
        entity = kNone;
        count = 0;
    }
};

class MorphChoice
{
public:
    struct Services {
        state::EntityManager& entities;
        const staticmodel::Mod& mod;
        const staticmodel::World& world;
        gamerules::CombatFactory& combatFactory;
        logic::CombatInfo& combatInfo;
        logic::EntityInfo& entityInfo;
        logic::PositionInfo& positionInfo;
        logic::MoveInfo& moveInfo;
        components::BlueprintManager& blueprints;
        SharedAICache& sharedCache;
        PathFinder& pathFinder;
    };

    MorphChoice(const Services& services, uint32_t player);

    // The unit's first offered Morph when another form suits it better, else
    // empty. holding: on a control point or in a defensive position;
    // chosenToShoot: its chain picked a ranged attack or an attack on a hex.
    std::shared_ptr<orders::Order> decideMorph(
        uint32_t unit, const Candidates& candidates, bool holding, bool chosenToShoot, MorphGuard& guard);
    // The form to take among the options (best the index of the best shooter,
    // -1 for none); null for none.
    const components::Blueprint* morphRangedOnly(uint32_t unit, const std::vector<MorphOption>& options,
        int32_t best, bool holding, bool chosenToShoot);
    float getShootingValue(uint32_t unit, const components::Blueprint& blueprint);
    // The largest hit points of enemy cavalry able to reach the unit this turn.
    int32_t getCavalryThreat(uint32_t unit);
    // Hexes to the nearest enemy with tank defence; 2147483647 when none.
    int32_t getNearestTankDefenceEnemyDistance(uint32_t unit);

private:
    // Something the option could fire at now: an enemy (or neutral) with hit points
    // on a hex the side sees, within the option's range and, unless it fires over
    // everything, in sight.
    bool hasTargetInRange(uint32_t unit, const MorphOption& option);

    Services services_;
    uint32_t player_;
};

} // namespace ai
