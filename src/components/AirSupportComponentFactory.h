// Reads and writes AirSupport: {"f": availability (name or number), "rc":
// countdown, "da": 1 when it has attacked}, as its field table says.
#pragma once

#include "components/AirSupportComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class AirSupportComponentFactory : public TableComponentFactory<AirSupportComponent>
{
};

} // namespace components
