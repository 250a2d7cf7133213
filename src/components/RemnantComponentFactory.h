// Reads and writes Remnant: a bare number (the timer), or {"c": timer, "s":
// permanent}, as its field table says; the timer is written with a fraction
// part. Other keys and their plain values are passed over.
#pragma once

#include "components/RemnantComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class RemnantComponentFactory : public TableComponentFactory<RemnantComponent>
{
};

} // namespace components
