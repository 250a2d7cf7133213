// The factory of the turn counter: it reads the stage against the open network
// challenge and checks the whole state's counters once it is read, which is why it
// stands beside the entity store rather than with the other look-up factories.
#pragma once

#include "components/LookupComponentFactories.h"
#include "components/TurnCounterComponent.h"

namespace state
{
class ChallengeStatus;
class EntityManager;
} // namespace state

namespace components
{

// "st": the stage, read as Over while the open network challenge is complete: the game
// was resigned elsewhere.
Stored readTurnCounterStage(const Field<TurnCounterComponent>& field, TurnCounterComponent& counter,
    const TokenValue& value, state::ChallengeStatus& challenge);
// Refused when a counter's phasing side does not exist.
bool validateTurnCounters(state::EntityManager& entities, state::ChallengeStatus& challenge);

// An object of the turn, step, phasing, first and winning side, stage and rule switches;
// exactly one entity of a state has it.
using TurnCounterComponentFactory = CheckedLookupComponentFactory<TurnCounterComponent, &readTurnCounterStage,
    nullptr, &validateTurnCounters, state::ChallengeStatus>;

} // namespace components
