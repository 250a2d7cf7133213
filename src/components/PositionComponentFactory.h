// Reads and writes Position: [x, y, z], as its field table says; missing
// elements are 0.
#pragma once

#include "components/PositionComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class PositionComponentFactory : public TableComponentFactory<PositionComponent>
{
};

} // namespace components
