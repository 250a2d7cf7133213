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

} // namespace modcheck
