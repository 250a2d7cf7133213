// Plays whole turns through a scenario's script alone: each side's turn raises
// the events the game raises around it, so the script's turn triggers run as in
// play, without units acting.
#pragma once

#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "scripting/ScriptState.h"
#include "state/EntityManager.h"

#include <cstdint>

namespace scripttest
{

// Turns of both sides until the game ends or the last turn has run; the last game turn reached.
inline int playScriptedTurns(scripting::EventManager& events, const state::EntityManager& entities, int lastTurn)
{
    using components::TurnCounterStage;
    components::TurnCounterComponent* counter = scripting::findTurnCounter(entities);
    counter->stage = TurnCounterStage::Playing;
    for (int turn = 1; turn <= lastTurn; ++turn)
        for (uint32_t side : { 0u, 1u }) {
            counter = scripting::findTurnCounter(entities);
            if (counter->stage == TurnCounterStage::Over)
                return counter->gameTurn;
            counter->gameTurn = turn;
            counter->phasingSide = side;
            events.raise(scripting::EventData(scripting::EventId::StartTurn));
            events.raise(scripting::EventData(scripting::EventId::ActionCompleted));
            events.raise(scripting::EventData(scripting::EventId::EndTurn));
        }
    return scripting::findTurnCounter(entities)->gameTurn;
}

} // namespace scripttest
