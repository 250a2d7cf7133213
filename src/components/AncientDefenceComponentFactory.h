// Reads and writes AncientDefence: {"tt": troop type, "a": armour, "p":
// phalanx, "f": fragility (names), "fan": fanaticism 0 to 2, "tr", "tc":
// flank hit and close combat this turn}, as its field table says. Other keys are dropped.
#pragma once

#include "components/AncientDefenceComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class AncientDefenceComponentFactory : public TableComponentFactory<AncientDefenceComponent>
{
};

} // namespace components
