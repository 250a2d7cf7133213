// Reads and writes Position: [x, y, z].
#pragma once

#include "components/FloatArrayComponentFactory.h"
#include "components/PositionComponent.h"

namespace components
{

class PositionComponentFactory : public FloatArrayComponentFactory<PositionComponent, 3>
{
};

} // namespace components
