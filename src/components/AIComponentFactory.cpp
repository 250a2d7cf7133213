/*
 * Keeps the address of the current world between setWorld and clearWorld.
 */
#include "components/AIComponentFactory.h"

namespace components
{

void AIComponentFactory::setWorld(const staticmodel::World& world)
{
    world_ = &world;
}

void AIComponentFactory::clearWorld()
{
    world_ = nullptr;
}

} // namespace components
