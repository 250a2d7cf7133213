// What the scripts, the rules and the systems write to the after-action game log: the
// dice each rule rolled, the attacks it resolved, the trigger that ended the game and the
// objectives the scripts changed. The game log implements it; the composition root hands
// it to every writer, and a writer handed none (a null pointer) writes nothing.
#pragma once

#include "replay/records/RandomValuesRecord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scripting
{
class EventManager;
}

namespace replay
{

// What the fire-team rules tell the log of one attack they resolve.
struct RangedAttackRecord {
    uint32_t attacker = 0xFFFFFFFFu;
    uint32_t defender = 0xFFFFFFFFu;
    std::string weapon;
    // The defender's expected losses and the chance that it loses nothing.
    float expectedLosses = 0.0f;
    float noLossChance = 1.0f;
    // The weapon's name as the player reads it, for the attack's summary.
    std::string weaponDisplayName;
};

class GameLogWriter
{
public:
    // Called once, as the last step of the event manager's construction; its event-type
    // table is complete then.
    virtual void setup(scripting::EventManager& events) = 0;
    // One series of dice rolls the rules made.
    virtual void logRandomValues(const RandomValuesRecord& record) = 0;
    // The next ranged attacks the log records are overwatch attacks; the mark holds until the
    // next order is logged.
    virtual void setOverwatch() = 0;
    // One attack the fire-team rules resolved, recorded before its dice are rolled.
    virtual void logRangedAttack(const RangedAttackRecord& attack) = 0;
    // A trigger's command ended the game.
    virtual void logTriggerEndedGame(const std::string& triggerName) = 0;
    // A script changed an objective's state; side is the objective's Allegiance when it has one,
    // newState the state's name.
    virtual void logObjectiveStateChange(uint32_t objective, std::optional<uint32_t> side,
        const std::string& text, const std::string& newState)
        = 0;

protected:
    GameLogWriter() = default;
    GameLogWriter(const GameLogWriter&) = default;
    GameLogWriter& operator=(const GameLogWriter&) = default;
    ~GameLogWriter() = default;
};

} // namespace replay
