// Reads and writes SightBlock: one unsigned integer.
#pragma once

#include "components/IntValueComponentFactory.h"
#include "components/SightBlockComponent.h"

namespace components
{

class SightBlockComponentFactory
    : public IntValueComponentFactory<SightBlockComponent, &SightBlockComponent::value>
{
};

} // namespace components
