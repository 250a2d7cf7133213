// Reads and writes ControlPoint: an object of the base model and image names
// ("bmn", "bsdn", "btlsdn") and the capture switches ("nwv", "cbt"), as its
// field table says.
#pragma once

#include "components/ControlPointComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class ControlPointComponentFactory : public TableComponentFactory<ControlPointComponent>
{
};

} // namespace components
