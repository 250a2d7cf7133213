/*
 * Adds to the table-driven reading of the turn counter what a field table cannot know: the state
 * of the network challenge, consulted while the stage is read, and the other entities, consulted
 * by validateAll.
 */
#include "components/TurnCounterComponentFactory.h"

#include "components/SideComponent.h"
#include "state/ChallengeStatus.h"
#include "state/EntityManager.h"
#include "t2d/utils/logger.h"

namespace components
{

TurnCounterComponentFactory::TurnCounterComponentFactory(state::ChallengeStatus& challenge)
    : challenge_(challenge)
{
}

// Needs the side entities to be loaded already, since it looks each phasing side up by id; a state
// without a turn counter passes.
bool TurnCounterComponentFactory::validateAll(state::EntityManager& entities)
{
    for (const auto& [id, component] : entities.getComponents(TurnCounterComponent::kType)) {
        uint32_t phasing = static_cast<const TurnCounterComponent&>(*component).phasingSide;
        if (!entities.get<SideComponent>(phasing)) {
            logger_log(3, "Phasing side %u does not exist", phasing);
            return false;
        }
    }
    return true;
}

Stored TurnCounterComponentFactory::readField(
    const Field<TurnCounterComponent>&, TurnCounterComponent& counter, const TokenValue& value)
{
    // Only the stage ("st") is read here, from an unsigned number.
    counter.stage = static_cast<TurnCounterStage>(static_cast<uint32_t>(value.integer));
    // A stage already Over is kept without asking the challenge, so the resignation warning is
    // logged only when the stage really changes.
    if (counter.stage == TurnCounterStage::Over)
        return Stored::Taken;
    if (challenge_.isChallengeComplete()) {
        logger_log(2, "This game appears to have been externally resigned.");
        counter.stage = TurnCounterStage::Over;
    }
    return Stored::Taken;
}

} // namespace components
