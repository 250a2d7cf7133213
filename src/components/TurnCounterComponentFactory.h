// Reads and writes TurnCounter: an object of the turn, step, phasing, first
// and winning side, stage and rule switches. Exactly one entity of a state
// has it, and its phasing side must exist. A stage read while the open network
// challenge is complete becomes Over: the game was resigned elsewhere.
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/TurnCounterComponent.h"

namespace state
{
class ChallengeStatus;
}

namespace components
{

// In the order of the factory's key table, from Gt on.
enum class TurnCounterKey { None, Gt, Si, Dnc, Ds, Sr, Ps, Fs, Wi, St, Dls, D, C, Rp };

class TurnCounterComponentFactory : public ObjectComponentFactory<TurnCounterComponent, TurnCounterKey>
{
public:
    explicit TurnCounterComponentFactory(state::ChallengeStatus& challenge);

    void write(const Component& component, state::JsonWriter& writer) override;
    bool unique() const override { return true; }
    bool validateAll(state::EntityManager& entities) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    void readStage(unsigned value);

    state::ChallengeStatus& challenge_;
};

} // namespace components
