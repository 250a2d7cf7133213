#include "logic/PositionInfo.h"

#include "components/PositionComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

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
    hexEntities_.clear();
    stale_ = true;
}

void PositionInfo::invalidate()
{
    stale_ = true;
}

void PositionInfo::rebuild()
{
    stale_ = false;
    for (auto& list : hexEntities_)
        list.clear();
    if (!world_) {
        hexEntities_.clear();
        return;
    }
    hexEntities_.resize(static_cast<size_t>(world_->getHexCount()));
    // The Position map is ordered by id, so every list comes out in ascending id order.
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Position)) {
        const auto& position = static_cast<const components::PositionComponent&>(*component);
        int32_t index = world_->getGrid().getHexIndexAt({ position.x, position.y });
        if (index >= 0 && static_cast<size_t>(index) < hexEntities_.size())
            hexEntities_[static_cast<size_t>(index)].push_back(id);
    }
}

void PositionInfo::getEntitiesInHexIndex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out)
{
    if (stale_)
        rebuild();
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= hexEntities_.size())
        return;
    for (uint32_t id : hexEntities_[static_cast<size_t>(hexIndex)])
        if (entities_.hasComponents(id, mask))
            out.push_back(id);
}

bool PositionInfo::hexHasEntityWith(int32_t hexIndex, uint64_t mask)
{
    if (stale_)
        rebuild();
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= hexEntities_.size())
        return false;
    for (uint32_t id : hexEntities_[static_cast<size_t>(hexIndex)])
        if (entities_.hasComponents(id, mask))
            return true;
    return false;
}

int32_t PositionInfo::getHexIndex(uint32_t entity) const
{
    const auto* position = entities_.get<components::PositionComponent>(entity);
    if (!position || !world_)
        return -1;
    return world_->getGrid().getHexIndexAt({ position->x, position->y });
}

} // namespace logic
