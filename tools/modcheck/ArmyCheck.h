// modcheck's check of the army catalogue: the era index, each era's index of
// specifications, every specification as the game reads it (its code, file, side
// and entity groups) and every entity group of "data/entitygroups/". Blueprint names
// inside the groups are checked with every other reference (ModReferences.h).
#pragma once

#include <cstddef>

namespace app
{
class SimulationObjects;
}

namespace modcheck
{

class ModFiles;

struct ArmyCounts {
    size_t eras = 0;
    size_t specifications = 0;
    size_t entityGroups = 0;
};

ArmyCounts checkArmies(ModFiles& files, app::SimulationObjects& game);
// Prints, for every specification that reads, the default selection at the mod's
// default army size ("spec <code>: <points> of <limit> points, <n> groups"), with a
// note where even the cheapest valid selection does not fit.
void printDefaultArmies(app::SimulationObjects& game);

} // namespace modcheck
