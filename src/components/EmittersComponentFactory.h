// Reads and writes Emitters: [{"f": effect file, "pos": [x, y, z], "act":
// activation, "s": scale}, ...], as its field table says; every emitter needs
// its file.
#pragma once

#include "components/EmittersComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class EmittersComponentFactory : public TableComponentFactory<EmittersComponent>
{
public:
    // An object is taken only as an entry of the list, with a message of its own.
    bool StartObject() override;
};

} // namespace components
