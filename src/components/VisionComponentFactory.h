// Reads and writes Vision: a bare range, or {"r": range, "er": extended range,
// "o": observer}; always written as the object. Its field table says how.
#pragma once

#include "components/TableComponentFactory.h"
#include "components/VisionComponent.h"

namespace components
{

class VisionComponentFactory : public TableComponentFactory<VisionComponent>
{
};

} // namespace components
