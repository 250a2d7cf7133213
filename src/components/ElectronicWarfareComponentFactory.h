// Reads and writes ElectronicWarfare: {"e": strength}, as its field table says.
#pragma once

#include "components/ElectronicWarfareComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class ElectronicWarfareComponentFactory : public TableComponentFactory<ElectronicWarfareComponent>
{
};

} // namespace components
