// Reads and writes ParentLink: the parent's id as an unsigned number, as its
// field table says.
#pragma once

#include "components/ParentLinkComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class ParentLinkComponentFactory : public TableComponentFactory<ParentLinkComponent>
{
};

} // namespace components
