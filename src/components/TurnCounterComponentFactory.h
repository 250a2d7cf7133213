// Reads and writes TurnCounter: an object of the turn, step, phasing, first
// and winning side, stage and rule switches, as its field table says. Exactly
// one entity of a state has it, and its phasing side must exist. A stage read
// while the open network challenge is complete becomes Over: the game was
// resigned elsewhere.
#pragma once

#include "components/TableComponentFactory.h"
#include "components/TurnCounterComponent.h"

namespace state
{
class ChallengeStatus;
}

namespace components
{

class TurnCounterComponentFactory : public TableComponentFactory<TurnCounterComponent>
{
public:
    explicit TurnCounterComponentFactory(state::ChallengeStatus& challenge);

    bool validateAll(state::EntityManager& entities) override;

protected:
    Stored readField(const Field<TurnCounterComponent>& field, TurnCounterComponent& counter,
        const TokenValue& value) override;

private:
    state::ChallengeStatus& challenge_;
};

} // namespace components
