/*
 * Refuses an object while reading() is false and otherwise leaves it to the table-driven base.
 */
#include "components/EmittersComponentFactory.h"

namespace components
{

bool EmittersComponentFactory::StartObject()
{
    if (!reading())
        return fail("Did not expect StartObject outside array");
    return TableComponentFactory::StartObject();
}

} // namespace components
