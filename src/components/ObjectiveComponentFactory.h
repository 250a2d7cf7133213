// Reads and writes Objective: an object of the state's number ("s") and the
// text ("t"), as its field table says. Other keys are passed over with their
// values.
#pragma once

#include "components/ObjectiveComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class ObjectiveComponentFactory : public TableComponentFactory<ObjectiveComponent>
{
};

} // namespace components
