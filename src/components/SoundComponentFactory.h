// Reads and writes Sound: {"move", "lturn", "dest", "t-hit": arrays of sound
// names, "vm", "mt": flags, "msed": move sound end delay}, as its field table
// says.
#pragma once

#include "components/SoundComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class SoundComponentFactory : public TableComponentFactory<SoundComponent>
{
};

} // namespace components
