// Reads and writes CoreForce: {"p": the force's name}, as its field table
// says; a unit without a name is written with the empty text, which reads
// back as no name. A bare text is no core force and is passed over.
#pragma once

#include "components/CoreForceComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class CoreForceComponentFactory : public TableComponentFactory<CoreForceComponent>
{
public:
    // The messages of an object inside the value and of an end without one are its own.
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
};

} // namespace components
