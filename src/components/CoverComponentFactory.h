// Reads and writes Cover: {"s": cover, "h": cover, "ch": flag}, a cover by
// name or number, written as numbers, as its field table says. The reader
// passes over what it does not know instead of refusing it.
#pragma once

#include "components/CoverComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class CoverComponentFactory : public TableComponentFactory<CoverComponent>
{
};

} // namespace components
