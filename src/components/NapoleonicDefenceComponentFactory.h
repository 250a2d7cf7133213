// Reads and writes NapoleonicDefence: {"tt": troop type, "f": formation,
// "tr", "tc": flags, "afa": the flank attacks that count}, as its field table says.
#pragma once

#include "components/NapoleonicDefenceComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class NapoleonicDefenceComponentFactory : public TableComponentFactory<NapoleonicDefenceComponent>
{
};

} // namespace components
