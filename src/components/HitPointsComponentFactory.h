// Reads and writes HitPoints: {"c": current, "f": full, "m": held, "zoc": 1},
// as its field table says.
#pragma once

#include "components/HitPointsComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class HitPointsComponentFactory : public TableComponentFactory<HitPointsComponent>
{
};

} // namespace components
