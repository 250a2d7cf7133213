// Reads and writes VictoryPoints: a bare number (the value), or an object of
// the value ("v"), merged value ("mv"), merged count ("mc") and army points
// ("ap"), as its field table says; always written as the object. Unknown keys
// are passed over with their values.
#pragma once

#include "components/TableComponentFactory.h"
#include "components/VictoryPointsComponent.h"

namespace components
{

class VictoryPointsComponentFactory : public TableComponentFactory<VictoryPointsComponent>
{
};

} // namespace components
