#include "logic/PlacementAudit.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

#include <fmt/format.h>

namespace logic
{

using components::ComponentType;
using components::componentMask;

PlacementAudit::PlacementAudit(
    const state::EntityManager& entities, const PositionInfo& positions, const CombatInfo& combat)
    : entities_(entities)
    , positions_(positions)
    , combat_(combat)
{
}

std::string PlacementAudit::describeUnit(const state::EntityManager& entities, uint32_t entity)
{
    const components::Blueprint* blueprint = entities.getBlueprint(entity);
    std::string text = fmt::format("{} {}", blueprint ? blueprint->getName() : std::string("entity"), entity);
    if (const auto* allegiance = entities.peek<components::AllegianceComponent>(entity))
        text += fmt::format(" of side {}", allegiance->side);
    return text;
}

// Off-map artillery, air support waiting to fly in, units that enter later and units
// carried by another take part without a hex; any other unit off the map is a placing mistake.
bool PlacementAudit::mayStandOffMap(uint32_t entity) const
{
    constexpr uint64_t kOffMapKinds = componentMask(
        ComponentType::AirSupport, ComponentType::Deployment, ComponentType::ParentLink);
    return entities_.hasAnyComponent(entity, kOffMapKinds) || combat_.hasFullIndirectFireWeapon(entity)
        || positions_.isAirborne(entity);
}

std::vector<PlacementAudit::Finding> PlacementAudit::find() const
{
    std::vector<Finding> findings;
    if (!positions_.getWorld())
        return findings;
    // A unit: placed, and able to be hit, to move or to be chosen; markers, cameras and
    // objectives of a side are not.
    constexpr uint64_t kUnitKinds
        = componentMask(ComponentType::HitPoints, ComponentType::Mobility, ComponentType::Selectable);
    for (const auto& [entity, component] : entities_.getComponents(ComponentType::Allegiance)) {
        const uint32_t side = static_cast<const components::AllegianceComponent&>(*component).side;
        // Whatever belongs to a side the scenario lacks (a unit, an objective, a held control
        // point, a camera) serves nobody: no player sees it as theirs, no score counts it.
        if (side != components::kNoSide
            && entities_.lacksComponents(side, componentMask(ComponentType::Side)))
            findings.push_back({ entity,
                fmt::format("{} belongs to side {}, which the scenario does not have",
                    describeUnit(entities_, entity), side) });
        if (!entities_.hasComponents(entity, componentMask(ComponentType::Position))
            || !entities_.hasAnyComponent(entity, kUnitKinds))
            continue;
        if (!positions_.getHex(entity) && !mayStandOffMap(entity)) {
            const t2d::utils::Vec3 at = positions_.getPosition(entity);
            findings.push_back({ entity,
                fmt::format("{} stands off the map at ({}, {}) and is no off-map kind (off-map artillery, "
                            "air support, a unit that enters later or one carried by another)",
                    describeUnit(entities_, entity), at.x, at.y) });
        }
    }
    return findings;
}

} // namespace logic
