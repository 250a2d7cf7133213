// The rules applied when a side's turn ends during play: aircraft leaving and
// arriving, anti-aircraft fire at aircraft that stayed put, smoke clearing, the
// Cautious and Suppressed states, the per-turn resets with ammunition recovery,
// and reinforcements becoming deployable. Each walks a snapshot of the ids it
// visits, so an event handler that removes components or entities on the way
// cannot break the walk.
#pragma once

#include "replay/records/RandomValuesRecord.h"

#include <cstdint>

namespace components
{
class TurnCounterComponent;
}
namespace gamerules
{
class Die;
}
namespace replay
{
class GameLogWriter;
}
namespace staticmodel
{
class Mod;
}

namespace behaviours
{

class BehaviourContext;
class BehaviourNode;

class EndOfTurnRules
{
public:
    EndOfTurnRules(BehaviourContext& context, gamerules::Die& die, replay::GameLogWriter& gameLog,
        const staticmodel::Mod& mod);

    // True when at least one aircraft of the side on the map flies off.
    bool departAirSupport(uint32_t side);
    // Aircraft of the side that stayed put draw fire when an anti-aircraft system is there.
    void fireAntiAircraft(uint32_t side);
    void removeSmoke();
    void applyCautious(uint32_t side);
    void recoverFromSuppression(uint32_t side);
    // Every unit's per-turn flags; ammunition, stunned crews and morale of the side.
    void resetTurn(uint32_t side);
    // Reinforcements that may return, and the side's deployment stage when a unit may deploy now.
    void arriveReinforcements(uint32_t side, components::TurnCounterComponent& counter);
    void arriveAirSupport(uint32_t side);
    // The morph that re-forms disrupted, unformed units into line; without one they wait.
    void setLineMorph(const BehaviourNode* morph) { lineMorph_ = morph; }

private:
    void recoverAmmunition(uint32_t side);
    void restoreMorale(uint32_t side);

    BehaviourContext& context_;
    const BehaviourNode* lineMorph_ = nullptr;
    gamerules::Die& die_;
    replay::GameLogWriter& gameLog_;
    const staticmodel::Mod& mod_;
    replay::RandomValuesRecord record_;
};

} // namespace behaviours
