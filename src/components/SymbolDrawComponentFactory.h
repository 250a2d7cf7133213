// Reads and writes SymbolDraw: {"s": symbol name}, as its field table says.
#pragma once

#include "components/SymbolDrawComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class SymbolDrawComponentFactory : public TableComponentFactory<SymbolDrawComponent>
{
};

} // namespace components
