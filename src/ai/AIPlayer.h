// Plays one computer side: while the side phases, each decision walks the
// side's units in a fixed order, lets the plan-step chains choose one order and
// issues it through the side's possible orders as a player's tap would; the
// next decision follows when that order's action has completed. When nobody
// has anything left to do the phase or the turn ends.
#pragma once

#include "ai/MorphChoice.h"
#include "core/PlayerManager.h"

#include <cstdint>
#include <functional>

namespace orders
{
class PossibleOrders;
}
namespace scripting
{
class EventManager;
class Timer;
}
namespace systems
{
class ReplaySystem;
}

namespace ai
{

class AIPlayer : public core::PlayerManager::AIPlayer
{
public:
    struct Services {
        state::EntityManager& entities;
        scripting::EventManager& events;
        const staticmodel::Mod& mod;
        const staticmodel::World& world;
        gamerules::CombatFactory& combatFactory;
        logic::CombatInfo& combatInfo;
        logic::EntityInfo& entityInfo;
        logic::PositionInfo& positionInfo;
        logic::MoveInfo& moveInfo;
        scripting::Timer& timer;
        SharedAICache& sharedCache;
        components::BlueprintManager& blueprints;
        PathFinder& pathFinder;
        systems::ReplaySystem& replay;
        // Milliseconds for the turn start and the end-turn guard: the step
        // clock in a headless game, so the step at which a turn ends does not
        // depend on the machine's speed.
        std::function<int64_t()> clock;
        // Receives each decision's thinking time in milliseconds (real time).
        std::function<void(int)> reportThinkingTime;
    };

    // seed: the side's own random source for luck and weak play.
    AIPlayer(const Services& services, orders::PossibleOrders& orders, uint64_t seed);
    ~AIPlayer() override;
    AIPlayer(const AIPlayer&) = delete;
    AIPlayer& operator=(const AIPlayer&) = delete;

    void scenarioLoaded() override;
};

} // namespace ai
