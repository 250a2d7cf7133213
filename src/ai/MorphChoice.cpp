#include "ai/MorphChoice.h"

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "logic/PositionInfo.h"
#include "orders/Order.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"

#include <algorithm>
#include <climits>

namespace ai
{

namespace
{

using components::ComponentType;

uint32_t sideOf(const state::EntityManager& entities, uint32_t entity)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    return allegiance ? allegiance->side : components::kNoSide;
}

} // namespace

bool isBetterShooter(const MorphOption& a, const MorphOption& b)
{
    return a.maximumRange > b.maximumRange
        || (a.maximumRange == b.maximumRange && a.effectiveness > b.effectiveness);
}

MorphChoice::MorphChoice(const Services& services, uint32_t player)
    : services_(services)
    , player_(player)
{
}

std::shared_ptr<orders::Order> MorphChoice::decideMorph(
    uint32_t unit, const Candidates& candidates, bool holding, bool chosenToShoot, MorphGuard& guard)
{
    (void)unit;
    (void)candidates;
    (void)holding;
    (void)chosenToShoot;
    (void)guard;
    return {};
}

const components::Blueprint* MorphChoice::morphRangedOnly(
    uint32_t unit, const std::vector<MorphOption>& options, int32_t best, bool holding, bool chosenToShoot)
{
    (void)unit;
    (void)options;
    (void)best;
    (void)holding;
    (void)chosenToShoot;
    return nullptr;
}

float MorphChoice::getShootingValue(uint32_t unit, const components::Blueprint& blueprint)
{
    (void)unit;
    (void)blueprint;
    return 0.0f;
}

int32_t MorphChoice::getCavalryThreat(uint32_t unit)
{
    (void)unit;
    return 0;
}

int32_t MorphChoice::getNearestTankDefenceEnemyDistance(uint32_t unit)
{
    state::EntityManager& entities = services_.entities;
    const staticmodel::Hex* from = services_.positionInfo.getHex(unit);
    int32_t nearest = INT32_MAX;
    if (!from)
        return nearest;
    const uint32_t side = sideOf(entities, unit);
    for (const auto& [enemy, component] : entities.getComponents(ComponentType::TankDefence)) {
        (void)component;
        const auto* allegiance = entities.get<components::AllegianceComponent>(enemy);
        if (!allegiance || allegiance->side == side || !entities.get<components::PositionComponent>(enemy))
            continue;
        const staticmodel::Hex* hex = services_.positionInfo.getHex(enemy);
        if (hex)
            nearest = std::min(nearest, from->distanceTo(hex));
    }
    return nearest;
}

} // namespace ai
