/*
 * Checks whether an object is already being read before passing its start or end to
 * TableComponentFactory, so a nested or unmatched one fails with its own message.
 */
#include "components/CoreForceComponentFactory.h"

namespace components
{

bool CoreForceComponentFactory::StartObject()
{
    if (reading())
        return fail("Did not expect StartObject; already in object");
    return TableComponentFactory::StartObject();
}

bool CoreForceComponentFactory::EndObject(size_t memberCount)
{
    if (!reading())
        return fail("Did not expect EndObject; not in object");
    return TableComponentFactory::EndObject(memberCount);
}

} // namespace components
