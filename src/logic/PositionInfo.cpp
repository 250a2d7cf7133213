#include "logic/PositionInfo.h"

namespace logic
{

PositionInfo::PositionInfo(state::EntityManager& entities, const staticmodel::Mod& mod)
    : entities_(entities)
    , mod_(mod)
{
}

void PositionInfo::setWorld(const staticmodel::World& world)
{
    world_ = &world;
    stale_ = true;
}

void PositionInfo::clearWorld()
{
    world_ = nullptr;
    stale_ = true;
}

void PositionInfo::invalidate()
{
    stale_ = true;
}

} // namespace logic
