// Reads and writes MoralePoints: an object of the current ("c") and full
// ("f") morale points, as its field table says. Whether the unit rallied this
// turn is never saved.
#pragma once

#include "components/MoralePointsComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class MoralePointsComponentFactory : public TableComponentFactory<MoralePointsComponent>
{
};

} // namespace components
