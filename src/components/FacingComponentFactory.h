// Reads and writes Facing: [x, y], as its field table says; missing elements
// are 0.
#pragma once

#include "components/FacingComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class FacingComponentFactory : public TableComponentFactory<FacingComponent>
{
};

} // namespace components
