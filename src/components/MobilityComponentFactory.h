// Reads and writes Mobility: an object of up to 17 keys ("m", "a", "ma", ...),
// as its field table says. "ma" names the kind of movement rules, and the
// factory hands out its shared ability of that kind; an Air entity without
// "da" gets the air defaults.
#pragma once

#include "components/MobilityComponent.h"
#include "components/TableComponentFactory.h"
#include "gamerules/tables/MovementAbilities.h"

namespace components
{

class MobilityComponentFactory : public TableComponentFactory<MobilityComponent>
{
public:
    // The Land, Air and Sea abilities, in that order; not owned.
    explicit MobilityComponentFactory(const gamerules::MovementAbilities& abilities);

    bool StartObject() override;

protected:
    Stored readField(
        const Field<MobilityComponent>& field, MobilityComponent& mobility, const TokenValue& value) override;
    bool completes(MobilityComponent& mobility) override;

private:
    gamerules::MovementAbilities abilities_;
    bool daRead_ = false;
};

} // namespace components
