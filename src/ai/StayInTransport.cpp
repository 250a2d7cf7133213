/*
 * Scores the orders of a carried unit by weighing the distance to the enemy against a reach made
 * from the unit's allowance and the weapon ranges of unit and carrier. One decision, to leave or
 * not, is taken before the candidates are looked at, and the loop then turns it into scores. If a
 * precondition fails, the method returns before writing any score.
 */
#include "ai/StayInTransport.h"

#include "ai/PlanStepSupport.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/MobilityComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RangedWeaponComponent.h"
#include "logic/CombatInfo.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/TransporterSpec.h"

#include <algorithm>
#include <vector>

namespace ai
{

namespace
{

// Takes the maximum over every weapon link of the entity. References without a component and links
// without a spec are skipped, and an unarmed entity gives 0.
int32_t longestRange(logic::CombatInfo& combat, uint32_t entity)
{
    std::vector<logic::RangedWeaponComponentRef> refs;
    combat.getRangedWeaponComponents(entity, refs);
    int32_t longest = 0;
    for (const logic::RangedWeaponComponentRef& ref : refs) {
        if (!ref.component)
            continue;
        for (const components::RangedWeaponLink& link : ref.component->links)
            if (link.weaponSpec)
                longest = std::max(longest, link.weaponSpec->getMaxRange());
    }
    return longest;
}

} // namespace

StayInTransport::StayInTransport(state::EntityManager& entities, logic::PositionInfo& positions,
    logic::CombatInfo& combat, EnemyDistanceCache* enemyDistances)
    : entities_(entities)
    , positions_(positions)
    , combat_(combat)
    , enemyDistances_(enemyDistances)
{
}

void StayInTransport::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t, const staticmodel::World&)
{
    const auto* link = entities_.peek<components::ParentLinkComponent>(entity);
    if (!link || link->parent == state::kNoEntity || !enemyDistances_)
        return;
    const uint32_t carrier = link->parent;
    const auto* carrierLinks = entities_.peek<components::ChildLinksComponent>(carrier);
    // The carrier's movement kind may be absent, so it is tested before it is dereferenced for the
    // sea check.
    const auto carrierKind = movementKindOf(entities_, carrier);
    const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
    if (!carrierLinks || !carrierLinks->transporterSpec || !carrierKind
        || *carrierKind == components::MovementAbilityType::Sea || !mobility)
        return;
    // Off the map no distance to the enemy is known, so nothing is decided there.
    const int32_t own = positions_.getHexIndex(entity);
    if (own < 0)
        return;

    const int32_t ownRange = longestRange(combat_, entity);
    const int32_t carrierRange = longestRange(combat_, carrier);
    const float allowance = mobility->allowance;
    const int32_t distance = enemyDistances_->getDistance(own);
    const float onFoot = static_cast<float>(static_cast<int32_t>(allowance + static_cast<float>(ownRange)));
    // Both sums are cut to whole hexes. With allowance 4.5, own range 2 and carrier range 8,
    // onFoot is 6 and reach is 4.5 + 8, cut to 12, so an enemy 12 hexes away counts and one at 13
    // doesn't.
    const auto reach = static_cast<int32_t>(allowance + std::max(static_cast<float>(carrierRange), onFoot));
    // Where contained units can shoot, leave stays false however near the enemy is.
    const bool leave = distance <= reach && !carrierLinks->transporterSpec->canContainedUnitsShoot();

    std::vector<uint32_t> carriers;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i])
            continue;
        const int32_t destination = moveDestination(*candidates[i]);
        // Orders without a destination are treated like staying: wanted with -1 while the unit
        // remains aboard, and 0 once it should leave.
        if (destination < 0 || destination == own) {
            scores[i] = leave ? 0.0f : -1.0f;
            continue;
        }
        // While the unit stays aboard, moves to other hexes keep the score they came with.
        if (!leave)
            continue;
        // A move into another transporter is no way out.
        carriers.clear();
        positions_.getEntitiesInHexIndex(
            destination, components::componentMask(components::ComponentType::ChildLinks), carriers);
        const bool boards = std::any_of(carriers.begin(), carriers.end(), [this](uint32_t id) {
            const auto* links = entities_.peek<components::ChildLinksComponent>(id);
            return links && links->transporterSpec;
        });
        scores[i] = boards ? 0.0f : -1.0f;
    }
}

} // namespace ai
