// Reads and writes Allegiance: a bare side number, the bare text "none", or an
// object with the side ("s"), the nation's display name ("n") and the
// counting flags ("i", "iic"); always written as the object, as its field
// table says. The nation is found by the factory, which holds the sides.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/TableComponentFactory.h"

namespace staticmodel
{
class SideSpecList;
}

namespace components
{

class AllegianceComponentFactory : public TableComponentFactory<AllegianceComponent>
{
public:
    explicit AllegianceComponentFactory(const staticmodel::SideSpecList& sides);

protected:
    Stored readField(const Field<AllegianceComponent>& field, AllegianceComponent& allegiance,
        const TokenValue& value) override;

private:
    const staticmodel::SideSpecList& sides_;
};

} // namespace components
