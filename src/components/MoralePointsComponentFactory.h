// Reads and writes MoralePoints: an object of the current ("c") and full
// ("f") morale points and, when set, the flag that blocks the unit's orders
// this turn ("r"), as its field table says.
#pragma once

#include "components/MoralePointsComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class MoralePointsComponentFactory : public TableComponentFactory<MoralePointsComponent>
{
};

} // namespace components
