#include "components/AllegianceComponentFactory.h"

#include "staticmodel/SideSpecList.h"

#include <string>

namespace components
{

AllegianceComponentFactory::AllegianceComponentFactory(const staticmodel::SideSpecList& sides)
    : sides_(sides)
{
}

// "n": a display name that no side has leaves no nation.
Stored AllegianceComponentFactory::readField(
    const Field<AllegianceComponent>&, AllegianceComponent& allegiance, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    allegiance.nation = sides_.findByDisplayName(std::string(value.text));
    return Stored::Taken;
}

} // namespace components
