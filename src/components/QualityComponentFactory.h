// Reads and writes Quality: a bare quality number or name, or an object with
// "q" (number or name), "l" (leader) and "cv", as its field table says.
#pragma once

#include "components/QualityComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class QualityComponentFactory : public TableComponentFactory<QualityComponent>
{
};

} // namespace components
