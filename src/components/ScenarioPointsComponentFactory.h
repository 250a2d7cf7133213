// Reads and writes ScenarioPoints: an object whose unsigned number, under
// whatever key, is the value; written as {"v": value}, as its field table says.
#pragma once

#include "components/ScenarioPointsComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class ScenarioPointsComponentFactory : public TableComponentFactory<ScenarioPointsComponent>
{
};

} // namespace components
