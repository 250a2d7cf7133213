// Reads and writes SightBlock: one unsigned integer, as its field table says.
#pragma once

#include "components/SightBlockComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class SightBlockComponentFactory : public TableComponentFactory<SightBlockComponent>
{
};

} // namespace components
