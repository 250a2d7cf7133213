// Reads and writes TankDefence: {"a": armoured, "fr": front, "fl": flank,
// "tr": flag, "afa": the name of the flank attacks that count}, as its field
// table says.
#pragma once

#include "components/TableComponentFactory.h"
#include "components/TankDefenceComponent.h"

namespace components
{

class TankDefenceComponentFactory : public TableComponentFactory<TankDefenceComponent>
{
};

} // namespace components
