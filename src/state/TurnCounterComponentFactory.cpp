/*
 * Turns a stored number into the counter's stage, lets a completed challenge overrule it, and
 * refuses a state whose phasing side has no side component.
 */
#include "state/TurnCounterComponentFactory.h"

#include "components/ChallengeStatus.h"
#include "components/SideComponent.h"
#include "state/EntityManager.h"
#include "t2d/utils/logger.h"

namespace components
{

Stored readTurnCounterStage(const Field<TurnCounterComponent>&, TurnCounterComponent& counter,
    const TokenValue& value, state::ChallengeStatus& challenge)
{
    counter.stage = static_cast<TurnCounterStage>(static_cast<uint32_t>(value.integer));
    // The stage is tested first, so a counter already stored as Over is read without asking the
    // challenge and without the log line.
    if (counter.stage != TurnCounterStage::Over && challenge.isChallengeComplete()) {
        logger_log(2, "This game appears to have been externally resigned.");
        counter.stage = TurnCounterStage::Over;
    }
    return Stored::Taken;
}

bool validateTurnCounters(state::EntityManager& entities, state::ChallengeStatus&)
{
    for (const auto& [id, component] : entities.getComponents(TurnCounterComponent::kType)) {
        uint32_t phasing = static_cast<const TurnCounterComponent&>(*component).phasingSide;
        // The entity must carry a SideComponent; the first counter that fails ends the check.
        if (!entities.get<SideComponent>(phasing)) {
            logger_log(3, "Phasing side %u does not exist", phasing);
            return false;
        }
    }
    return true;
}

} // namespace components
