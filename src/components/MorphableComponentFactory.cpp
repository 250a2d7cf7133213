#include "components/MorphableComponentFactory.h"

namespace components
{

// "b" read gives a name, the empty one too; without it there is no morph cycle to follow.
bool MorphableComponentFactory::completes(MorphableComponent& morphable)
{
    return morphable.blueprint || fail("Missing blueprint");
}

} // namespace components
