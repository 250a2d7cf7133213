#include "components/BuffComponentFactory.h"

namespace components
{

bool BuffComponentFactory::StartObject()
{
    if (!inArray() || inEntry())
        return fail("Did not expect StartObject here");
    return TableComponentFactory::StartObject();
}

} // namespace components
