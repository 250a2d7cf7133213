// Reads and writes ActionPoints: an object of the side ("s"), the points now
// ("p"), per turn ("i"), the deduction ("l"), the scenario points ("sp") and
// "spt", all unsigned numbers, as its field table says.
#pragma once

#include "components/ActionPointsComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class ActionPointsComponentFactory : public TableComponentFactory<ActionPointsComponent>
{
};

} // namespace components
