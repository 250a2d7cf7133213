// Reads and writes Bridge: one unsigned integer.
#pragma once

#include "components/BridgeComponent.h"
#include "components/IntValueComponentFactory.h"

namespace components
{

class BridgeComponentFactory : public IntValueComponentFactory<BridgeComponent, &BridgeComponent::direction>
{
};

} // namespace components
