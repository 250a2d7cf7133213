// Reads and writes Side: an object of counts, victory points, score,
// surrender, the side's code, its fog-of-war memory as base64 bits ("vis"),
// the computer's difficulty, alliance and home edge, as its field table says.
// After a state load it marks as surrendered the sides that the open network
// challenge says resigned.
#pragma once

#include "components/SideComponent.h"
#include "components/TableComponentFactory.h"

namespace staticmodel
{
class SideSpecList;
}

namespace state
{
class ChallengeStatus;
}

namespace components
{

class SideComponentFactory : public TableComponentFactory<SideComponent>
{
public:
    SideComponentFactory(staticmodel::SideSpecList& sides, state::ChallengeStatus& challenge);

    bool validateAll(state::EntityManager& entities) override;
    // The world's hex count sizes the fog-of-war memory.
    void setWorld(const staticmodel::World& world) override;
    void clearWorld() override;

protected:
    Stored readField(
        const Field<SideComponent>& field, SideComponent& side, const TokenValue& value) override;
    bool completes(SideComponent& side) override;

private:
    void readVisibility(SideComponent& side, std::string_view text);

    staticmodel::SideSpecList& sides_;
    state::ChallengeStatus& challenge_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace components
