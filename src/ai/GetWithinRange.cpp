/*
 * Works in two stages that share the score list. First a threshold is taken from the value of a
 * good shot at the nearest enemy, and orders whose attack value exceeds it are marked with -1.
 * Only if no move passes does the second stage collect hexes to fight from, plan long paths to
 * them and score the moves by the path cost that remains. Attack values and enemy positions come
 * from the unit cache, region data from the shared one.
 */
#include "ai/GetWithinRange.h"

#include "ai/AICache.h"
#include "ai/LongPathScoring.h"
#include "ai/PathFinder.h"
#include "ai/PathQuery.h"
#include "ai/PlanStepSupport.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ComponentType.h"
#include "components/ControlPointComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/CombatFactory.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <limits>

namespace ai
{

namespace
{

constexpr float kLongRangeCap = 0.1f;
constexpr float kShortRangeCap = 0.6f;
constexpr int32_t kLongRange = 5;
// The threshold is compared with a strict "less than", so this small step lets a hex worth exactly
// the estimate pass.
constexpr float kMargin = 1.1920929e-7f;
constexpr float kNoEstimate = 0.5f;
constexpr int32_t kNear = 7;
constexpr size_t kNearestKept = 5;
constexpr int32_t kCloseOnGenerateBeyond = 50;

// Calls f(weapon) for every ranged weapon of every blueprint of the unit's morph cycle.
template <class F> void forEachMorphWeapon(logic::CombatInfo& combat, uint32_t entity, F f)
{
    std::vector<logic::MorphStateWeapons> entries;
    combat.getRangedWeaponsByMorphState(entity, entries);
    for (const logic::MorphStateWeapons& entry : entries) {
        if (!entry.component)
            continue;
        for (const components::RangedWeaponLink& link : entry.component->links)
            if (link.weaponSpec)
                f(*link.weaponSpec);
    }
}

// Gives null when the unit has no AI record or no area to avoid, so callers must be ready for a
// missing area.
const staticmodel::Area* avoidedArea(
    const state::EntityManager& entities, uint32_t entity, const staticmodel::World& world)
{
    const auto* ai = entities.peek<components::AIComponent>(entity);
    if (!ai || !ai->avoidArea)
        return nullptr;
    return world.getArea(t2d::utils::internedCString(ai->avoidArea));
}

} // namespace

GetWithinRange::GetWithinRange(const staticmodel::Mod& mod, state::EntityManager& entities, AICache& cache,
    SharedAICache& shared, gamerules::CombatFactory& combatFactory, logic::CombatInfo& combat,
    logic::PositionInfo& positions, logic::MoveInfo& moveInfo, logic::EntityInfo& entityInfo,
    PathFinder& finder, state::ReplayRecords& replays)
    : mod_(mod)
    , entities_(entities)
    , cache_(cache)
    , shared_(shared)
    , combat_(combat)
    , positions_(positions)
    , moveInfo_(moveInfo)
    , entityInfo_(entityInfo)
    , finder_(finder)
    , combatFactory_(combatFactory)
    , replays_(replays)
{
}

void GetWithinRange::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t player, const staticmodel::World& world)
{
    // Clears whatever was in the list, so the early returns below leave every order at 0.
    std::fill(scores.begin(), scores.end(), 0.0f);
    const int32_t own = positions_.getHexIndex(entity);
    // The list ends with staying put: a unit whose first move goes nowhere has no real move.
    const auto firstMove = std::find_if(candidates.begin(), candidates.end(),
        [](const auto& candidate) { return candidate && isMove(*candidate); });
    if (firstMove == candidates.end() || moveDestination(**firstMove) == own)
        return;

    // All morph states count here, not just the present one, so a unit that could change into a
    // long-ranged form gets the lower cap.
    int32_t longest = 0;
    forEachMorphWeapon(combat_, entity, [&longest](const staticmodel::RangedWeaponSpec& weapon) {
        longest = std::max(longest, weapon.getMaxRange());
    });
    const float threshold
        = std::min(estimate(entity, world) - kMargin, longest > kLongRange ? kLongRangeCap : kShortRangeCap);

    if (!entities_.peek<components::SideComponent>(player) || own < 0)
        return;
    // What the unit could achieve without moving, used to judge all orders that are not moves.
    const float here = cache_.getBestAttackValue(entity, own);
    bool marked = false;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i])
            continue;
        // Orders other than moves are wanted as a group if this hex is good enough. They do not
        // set the marker, so a unit that can already attack from here still plans an approach when
        // no move qualifies.
        if (!isMove(*candidates[i])) {
            // With a threshold of 0.1, a value of 0.3 here marks them all with -1, a value of 0.05
            // none.
            scores[i] = threshold < here ? -1.0f : 0.0f;
        } else if (!isStrategicMove(*candidates[i])
            && threshold < cache_.getBestAttackValue(entity, moveDestination(*candidates[i]))) {
            scores[i] = -1.0f;
            marked = true;
        }
    }
    if (!marked)
        approach(candidates, scores, entity, world);
}

// Takes the nearest enemy, finds the range at which each operational weapon is most effective, and
// values shots from all hexes at that distance from the enemy. The highest value is the estimate.
// Whether the unit could reach those hexes is not tested here.
float GetWithinRange::estimate(uint32_t entity, const staticmodel::World& world)
{
    const auto* napoleonic = entities_.peek<components::NapoleonicDefenceComponent>(entity);
    // Without formation rules the weapon's default attack is fired, counted as in line.
    const bool inFormation = napoleonic != nullptr;
    const components::NapoleonicFormation formation
        = inFormation ? napoleonic->formation : components::NapoleonicFormation::Line;
    const staticmodel::Hex* own = positions_.getHex(entity);
    if (!own)
        return kNoEstimate;
    // The enemies come in id order, so among equally near ones the lowest id is taken.
    uint32_t enemy = state::kNoEntity;
    const staticmodel::Hex* enemyHex = nullptr;
    int32_t nearest = std::numeric_limits<int32_t>::max();
    for (const auto& [id, hex] : cache_.getEnemies()) {
        const int32_t distance = own->distanceTo(hex);
        // Strict comparison keeps the first of several equally near enemies.
        if (distance < nearest) {
            nearest = distance;
            enemy = id;
            enemyHex = hex;
        }
    }
    if (!enemyHex)
        return kNoEstimate;

    float best = 0.0f;
    std::vector<logic::RangedWeaponComponentRef> refs;
    combat_.getOperationalRangedWeaponComponents(entity, refs);
    for (const logic::RangedWeaponComponentRef& ref : refs) {
        if (!ref.component)
            continue;
        for (size_t index = 0; index < ref.component->links.size(); ++index) {
            const staticmodel::RangedWeaponSpec* weapon = ref.component->links[index].weaponSpec;
            if (!weapon)
                continue;
            const staticmodel::RangedWeaponAttack* attack = inFormation
                ? weapon->getAttack(static_cast<int32_t>(formation))
                : weapon->getDefaultAttack();
            if (!attack)
                continue;
            // The shortest range wins among equally effective ones: effects 2, 4, 4 at ranges 1,
            // 2, 3 give range 2. It stays 0 if the weapon has no effect at any range, and such a
            // weapon is skipped.
            int32_t bestRange = 0;
            float bestEffect = 0.0f;
            for (int32_t range = 1; range <= weapon->getMaxRange(); ++range) {
                // The better of the soft and armoured values is used, whatever the enemy is; the
                // shot's valuation below gets the actual enemy.
                const float effect
                    = std::max(attack->getEffectiveness(range, false), attack->getEffectiveness(range, true));
                if (effect > bestEffect) {
                    bestEffect = effect;
                    bestRange = range;
                }
            }
            if (bestRange == 0)
                continue;
            // Both bounds are the same, so only the ring at exactly this distance is visited.
            world.forEachHexWithin(*enemyHex, bestRange, bestRange, [&](const staticmodel::Hex& at) {
                const staticmodel::Hex* hex = &at;
                const int32_t hexIndex = hex->getIndex();
                const auto weaponIndex = static_cast<uint32_t>(index);
                // The call needs somewhere to put this result, which is not used here.
                float noLossChance = 1.0f;
                const float value = shotValue_
                    ? shotValue_(entity, ref.entity, enemy, hexIndex, *weapon, weaponIndex, formation)
                    : combatFactory_.evaluateRangedAttackForAI(entity, ref.entity, enemy, hex, world, *weapon,
                        weaponIndex, formation, nullptr, true, nullptr, noLossChance, &replays_);
                best = std::max(best, value);
            });
        }
    }
    // The best value starts at 0 and can only grow, so an exact 0 means that no shot was worth
    // anything and the neutral estimate is returned instead.
    return best == 0.0f ? kNoEstimate : best;
}

// Chooses hexes by the smallest minimum range among weapons with an effective attack. Below 2, or
// with a close weapon and no ranged weapon at all, these are the hexes next to enemies; at 2 and
// beyond they lie further out. A unit whose ranged weapons are all ineffective gets no targets,
// even with a close weapon.
std::vector<int32_t> GetWithinRange::targetHexes(uint32_t entity, const staticmodel::World& world)
{
    std::optional<int32_t> minRange;
    bool ranged = false;
    forEachMorphWeapon(combat_, entity, [&](const staticmodel::RangedWeaponSpec& weapon) {
        ranged = true;
        // The optional stays empty until an effective weapon is met; minimum ranges 3 and 2 give
        // 2.
        if (weapon.hasEffectiveAttack())
            minRange = std::min(minRange.value_or(std::numeric_limits<int32_t>::max()), weapon.getMinRange());
    });
    const bool close = entities_.peek<components::CloseWeaponComponent>(entity) != nullptr;
    const HexSet& engage = cache_.getHexesNextToEnemies(!combat_.hasAntiAircraftWeapon(entity));
    std::vector<int32_t> targets;
    if ((minRange && *minRange < 2) || (!ranged && close)) {
        for (const staticmodel::Hex* hex : engage.getHexes())
            targets.push_back(hex->getIndex());
        return targets;
    }
    if (!minRange)
        return targets;
    const HexSet& enemies = cache_.getEnemyHexes();
    if (*minRange == 2) {
        for (const staticmodel::Hex* hex : engage.getHexes())
            for (int direction = 0; direction < 6; ++direction) {
                const staticmodel::Hex* next = hex->getNeighbour(direction);
                // One step out from a hex beside an enemy is two hexes from that enemy, unless it
                // is an enemy hex or itself beside an enemy, which is too close for this weapon.
                if (next && !enemies.contains(next) && !engage.contains(next))
                    targets.push_back(next->getIndex());
            }
    } else {
        // For 3 and more, the ring around each enemy is taken on its own, so a hex may still lie
        // closer to another enemy.
        for (const staticmodel::Hex* enemy : enemies.getHexes())
            world.forEachHexWithin(*enemy, *minRange, *minRange,
                [&](const staticmodel::Hex& hex) { targets.push_back(hex.getIndex()); });
    }
    // Rings and neighbours of different enemies overlap. Sorting brings equal indexes together,
    // which the removal of duplicates needs.
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    return targets;
}

// Narrows the target hexes, gathers path costs for them and scores the moves once at the end. Each
// early return leaves the scores as the first stage set them.
void GetWithinRange::approach(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    const staticmodel::World& world)
{
    const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
    const staticmodel::Hex* own = positions_.getHex(entity);
    // Without a movement ability there is no path to plan.
    if (!mobility || !mobility->movementAbility || !own)
        return;
    const staticmodel::Area* avoid = avoidedArea(entities_, entity, world);
    const HexRegionPartition* regions = nullptr;
    // Without an obstruction record there is no region data, and the targets go unfiltered.
    if (const auto* obstruction = entities_.peek<components::ObstructionComponent>(entity))
        regions = &shared_.getRegions(*mobility->movementAbility, obstruction->interpenetrationType, avoid);

    std::vector<int32_t> targets = targetHexes(entity, world);
    // Drops targets outside the unit's own region before any path is planned towards them.
    if (regions)
        std::erase_if(targets, [&](int32_t hex) { return !regions->isSameRegion(own->getIndex(), hex); });
    if (targets.empty())
        return;
    const auto distanceTo = [&](int32_t hex) { return own->distanceTo(world.getHex(hex)); };
    const auto near
        = std::count_if(targets.begin(), targets.end(), [&](int32_t hex) { return distanceTo(hex) < kNear; });

    RemainingCosts costs;
    bool seeded = false;
    // Three near targets are enough, or fewer if no target is far: 2 near out of 2 passes, 2 near
    // out of 5 does not.
    if (near > 2 || static_cast<size_t>(near) == targets.size()) {
        std::vector<int32_t> goals;
        for (const staticmodel::Hex* hex :
            cache_.getHexesNextToEnemies(!combat_.hasAntiAircraftWeapon(entity)).getHexes())
            goals.push_back(hex->getIndex());
        // Control points join the goals except for units that move by air.
        if (mobility->getMovementAbilityType() != components::MovementAbilityType::Air)
            for (const auto& [id, component] :
                entities_.getComponents(components::ComponentType::ControlPoint)) {
                (void)component;
                const int32_t hex = positions_.getHexIndex(id);
                if (hex >= 0)
                    goals.push_back(hex);
            }
        seeded = seedFromRuleSidePath(entity, goals, entities_, world, entityInfo_, moveInfo_, mod_, costs);
    }
    // Limits the number of long searches to five when the rule-side path gave no costs. When it
    // did, all targets are kept.
    if (!seeded && targets.size() > kNearestKept) {
        // The nearest, the lower hex index first among equally near ones, so every machine keeps the same.
        std::sort(targets.begin(), targets.end(), [&](int32_t a, int32_t b) {
            const int32_t nearA = distanceTo(a);
            const int32_t nearB = distanceTo(b);
            return nearA != nearB ? nearA < nearB : a < b;
        });
        targets.resize(kNearestKept);
        // Restores ascending index order after the cut by distance.
        std::sort(targets.begin(), targets.end());
    }

    PathQuery query;
    if (!makeLongPathQuery(entities_, entity, world, avoid, false, query))
        return;
    for (int32_t target : targets) {
        if (target == own->getIndex())
            continue;
        // All searches write to the same costs, so a move can be judged against every target
        // together. The flag is set from a distance of 51 hexes upwards.
        planLongPath(finder_, world, *own, target, query, distanceTo(target) > kCloseOnGenerateBeyond, costs);
    }
    scoreMovesByRemainingCost(candidates, scores, costs);
}

} // namespace ai
