#include "logic/MoveInfo.h"

#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace logic
{

namespace
{

// Units this far above the ground are in the air and hold no zone.
constexpr float kGroundTolerance = 0.2f;

bool isNeighbour(const staticmodel::Hex& hex, int32_t index)
{
    for (int d = 0; d < 6; ++d) {
        const staticmodel::Hex* next = hex.getNeighbour(d);
        if (next && next->getIndex() == index)
            return true;
    }
    return false;
}

} // namespace

MoveInfo::MoveInfo(state::EntityManager& entities, PositionInfo& positions, scripting::EventManager& events,
    staticmodel::Mod& mod)
    : entities_(entities)
    , positions_(positions)
    , events_(events)
    , mod_(mod)
{
}

bool MoveInfo::isHexInEnemyZoneOfControl(uint32_t side, int32_t hexIndex) const
{
    const staticmodel::World* world = positions_.getWorld();
    if (!world || !world->getHex(hexIndex))
        return false;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::HitPoints)) {
        const auto& hitPoints = static_cast<const components::HitPointsComponent&>(*component);
        const auto* allegiance = entities_.get<components::AllegianceComponent>(id);
        const auto* position = entities_.get<components::PositionComponent>(id);
        if (!hitPoints.zoc || hitPoints.current <= 0 || !allegiance || !position || allegiance->side == side
            || allegiance->side == components::kNoSide)
            continue;
        const auto* parent = entities_.get<components::ParentLinkComponent>(id);
        if (parent && parent->parent != state::kNoEntity)
            continue;
        const staticmodel::Hex* at = world->getHexAt({ position->x, position->y });
        if (!at
            || position->z >= staticmodel::getTerrainHeight(world->getHeightHelper(), true, position->x, position->y)
                    + kGroundTolerance)
            continue;
        const auto* obstruction = entities_.get<components::ObstructionComponent>(id);
        if (!obstruction || obstruction->occupiedNeighbours == 0) {
            if (isNeighbour(*at, hexIndex))
                return true;
            continue;
        }
        // A unit that covers its neighbours holds the ring two hexes out.
        for (int d = 0; d < 6; ++d) {
            const staticmodel::Hex* around = at->getNeighbour(d);
            if (!around)
                continue;
            for (int k : { d, (d + 1) % 6 }) {
                const staticmodel::Hex* ring = around->getNeighbour(k);
                if (ring && ring->getIndex() == hexIndex)
                    return true;
            }
        }
    }
    return false;
}

} // namespace logic
