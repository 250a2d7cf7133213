// Reads and writes Facing: [x, y].
#pragma once

#include "components/FacingComponent.h"
#include "components/FloatArrayComponentFactory.h"

namespace components
{

class FacingComponentFactory : public FloatArrayComponentFactory<FacingComponent, 2>
{
};

} // namespace components
