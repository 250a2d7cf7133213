/*
 * Checks where an array may start before the shared handler takes it.
 */
#include "components/PlanComponentFactory.h"

namespace components
{

bool PlanComponentFactory::StartArray()
{
    // Tested first so that an array within an array gets its own message.
    if (inArray())
        return fail("Already in array");
    if (!reading() || !awaited() || !awaited()->entries)
        return fail("Array not after plan key");
    return TableComponentFactory::StartArray();
}

} // namespace components
