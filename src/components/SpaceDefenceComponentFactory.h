// Reads and writes SpaceDefence: an object of armour values ("fr", "fl", "re",
// "frh", "flh", "reh"), the HEAT protection name "ah", the values "t" and "is"
// and the flags "a", "tr", "uhp", "sh", "r", "ot", "d", "oaa", as its field
// table says.
#pragma once

#include "components/SpaceDefenceComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class SpaceDefenceComponentFactory : public TableComponentFactory<SpaceDefenceComponent>
{
};

} // namespace components
