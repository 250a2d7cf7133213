// Reads and writes Bridge: one unsigned integer, as its field table says.
#pragma once

#include "components/BridgeComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class BridgeComponentFactory : public TableComponentFactory<BridgeComponent>
{
};

} // namespace components
