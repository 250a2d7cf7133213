// Reads and writes StaticDraw: {"b", "m", "t": image names, "h": hidden}, as
// its field table says; other keys and their text values are passed over.
#pragma once

#include "components/StaticDrawComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class StaticDrawComponentFactory : public TableComponentFactory<StaticDrawComponent>
{
};

} // namespace components
