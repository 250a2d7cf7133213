// Reads and writes Selectable: {"name": shown name, "help": help entry}, as its
// field table says.
#pragma once

#include "components/SelectableComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class SelectableComponentFactory : public TableComponentFactory<SelectableComponent>
{
};

} // namespace components
