// Reads and writes Buff: an array of {"t": buff type, "v": value} objects in
// list order, as its field table says; an empty list is [].
#pragma once

#include "components/BuffComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class BuffComponentFactory : public TableComponentFactory<BuffComponent>
{
public:
    // An object is taken only as an entry of the list, with a message of its own.
    bool StartObject() override;
};

} // namespace components
