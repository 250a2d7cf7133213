// Reads and writes Morphable: {"b": blueprint, "mt" (or "m"), "ps", "mtd"
// (repeated, one kind each), "dv", "ml"}, as its field table says; "b" is
// required.
#pragma once

#include "components/MorphableComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class MorphableComponentFactory : public TableComponentFactory<MorphableComponent>
{
protected:
    bool completes(MorphableComponent& morphable) override;
};

} // namespace components
