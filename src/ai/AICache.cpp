/*
 * Keeps one side's picture of its enemies and rates ranged attacks against them. A completed
 * action only clears the lists and marks them stale; the rebuild waits until a getter or
 * getBestAttackValue calls update(), so several actions in a row cost a single rebuild. rebuild()
 * walks the components once, gathers hexes unsorted, then seals the sets so that lookups by binary
 * search work. The attack rating goes through the same enemy list, filters it by range and sight
 * and leaves the actual value to the evaluator that was set.
 */
#include "ai/AICache.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "events/EventManager.h"
#include "gamerules/LineOfSight.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <optional>

namespace ai
{

namespace
{

using components::ComponentType;

// Compares hex indices rather than addresses, so the order is the same on every run. The sort and
// the binary search must both use this order.
bool byIndex(const staticmodel::Hex* a, const staticmodel::Hex* b)
{
    return a->getIndex() < b->getIndex();
}

uint32_t levelOf(const staticmodel::Hex& hex)
{
    // Ground below zero counts as level 0. Without the clamp an elevation of -1 would turn into
    // 4294967295 in the cast.
    return static_cast<uint32_t>(std::max(hex.getElevation(), 0));
}

} // namespace

bool HexSet::contains(const staticmodel::Hex* hex) const
{
    // The binary search needs a sealed set; between add() and seal() the answer is unreliable.
    // Null is answered with false before the comparison could dereference it.
    return hex && std::binary_search(hexes_.begin(), hexes_.end(), hex, byIndex);
}

void HexSet::seal()
{
    std::sort(hexes_.begin(), hexes_.end(), byIndex);
    // unique() drops only neighbouring repeats, which is why the sort comes first: hexes 7, 3, 7
    // become 3, 7, 7 and then 3, 7.
    hexes_.erase(std::unique(hexes_.begin(), hexes_.end()), hexes_.end());
}

void HexSet::remove(const HexSet& other)
{
    // Erasing keeps the order of what remains, so this set is still sealed afterwards.
    std::erase_if(hexes_, [&](const staticmodel::Hex* hex) { return other.contains(hex); });
}

AICache::AICache(const staticmodel::World& world, state::EntityManager& entities,
    scripting::EventManager& events, uint32_t player, logic::PositionInfo& positions,
    logic::CombatInfo& combat, const staticmodel::Mod& mod)
    : entities_(entities)
    , events_(events)
    , player_(player)
    , world_(world)
    , positions_(positions)
    , combat_(combat)
    , mod_(mod)
{
    // The handler captures this, so the destructor has to unsubscribe it.
    events_.subscribe(scripting::EventId::ActionCompleted, this, [this] { invalidate(); });
}

AICache::~AICache()
{
    events_.unsubscribe(scripting::EventId::ActionCompleted, this);
}

void AICache::invalidate()
{
    // The lists are emptied here and not in rebuild(), which only appends. Setting dirty_ without
    // clearing them would list enemies twice.
    enemies_.clear();
    enemyHexes_.clear();
    nextToEnemies_.clear();
    nextToGroundEnemies_.clear();
    dirty_ = true;
}

void AICache::update()
{
    if (dirty_)
        rebuild();
}

const std::vector<std::pair<uint32_t, const staticmodel::Hex*>>& AICache::getEnemies()
{
    update();
    return enemies_;
}

const HexSet& AICache::getEnemyHexes()
{
    update();
    return enemyHexes_;
}

const HexSet& AICache::getHexesNextToEnemies(bool groundOnly)
{
    update();
    return groundOnly ? nextToGroundEnemies_ : nextToEnemies_;
}

void AICache::rebuild()
{
    dirty_ = false;
    const uint64_t unit = components::componentMask(
        ComponentType::HitPoints, ComponentType::Position, ComponentType::Allegiance);
    // A unit must have all three components of the first mask but just one of these defences.
    const uint64_t defences = components::componentMask(ComponentType::TankDefence,
        ComponentType::NapoleonicDefence, ComponentType::SpaceDefence, ComponentType::AncientDefence);
    // The component map walks the ids in ascending order; the sides are read along
    // with it, and the player's own units (most of the walk) are passed over first.
    state::ComponentTable::Cursor sides(entities_.getComponents(ComponentType::Allegiance));
    state::ComponentTable::IdWalk walk(entities_.getComponents(ComponentType::HitPoints));
    uint32_t id = 0;
    const components::Component* component = nullptr;
    while (walk.next(id, component)) {
        const auto* allegiance = static_cast<const components::AllegianceComponent*>(sides.seek(id));
        if (!allegiance || allegiance->side == player_)
            continue;
        if (!entities_.hasComponents(id, unit) || !entities_.hasAnyComponent(id, defences))
            continue;
        const auto* position = entities_.peek<components::PositionComponent>(id);
        const staticmodel::Hex* hex = world_.getHexAt({ position->x, position->y });
        if (!hex)
            continue;
        // Two enemies sharing a hex give two entries here, while the hex set keeps that hex once
        // after sealing.
        enemies_.emplace_back(id, hex);
        enemyHexes_.add(hex);
        const bool airborne = positions_.isAirborne(id);
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = hex->getNeighbour(direction);
            if (!next)
                continue;
            nextToEnemies_.add(next);
            if (!airborne)
                nextToGroundEnemies_.add(next);
        }
    }
    // The order matters: remove() looks hexes up in enemyHexes_ by binary search, so that set must
    // be sealed first. Hexes holding an airborne enemy are taken out of the ground set too, since
    // enemyHexes_ covers both kinds.
    enemyHexes_.seal();
    nextToEnemies_.seal();
    nextToGroundEnemies_.seal();
    nextToEnemies_.remove(enemyHexes_);
    nextToGroundEnemies_.remove(enemyHexes_);
}

float AICache::getBestAttackValue(uint32_t entity, int32_t hexIndex)
{
    if (!evaluator_)
        return 0.0f;
    if (!entities_.hasComponents(
            entity, components::componentMask(ComponentType::Position, ComponentType::Allegiance)))
        return 0.0f;
    if (entities_.peek<components::AllegianceComponent>(entity)->side != player_)
        return 0.0f;
    const staticmodel::Hex* from = world_.getHex(hexIndex);
    // The player number doubles as the id of the entity that carries the side's component.
    const auto* side = entities_.peek<components::SideComponent>(player_);
    if (!from || !side)
        return 0.0f;
    std::vector<logic::MorphStateWeapons> entries;
    combat_.getRangedWeaponsByMorphState(entity, entries);
    if (entries.empty())
        return 0.0f;
    update();

    const auto* vision = entities_.peek<components::VisionComponent>(entity);
    // Without a vision component the range is 0, so a more distant enemy can be attacked only if
    // its hex is already visible to the side.
    int32_t visionRange = vision ? vision->range : 0;
    // The turn's sight range caps every unit's vision: an enemy beyond it stays
    // hidden from this hex, so no shot at it would be offered from there, and a
    // unit counting on one would wait where it stands instead of closing in.
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (!counters.empty())
        visionRange = std::min(visionRange,
            static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).fogOfWarSightRange);
    // An index outside the visibility list counts as unseen; a negative one becomes huge in the
    // cast and fails the same test.
    const auto seen = [&](const staticmodel::Hex& hex) {
        const auto index = static_cast<size_t>(hex.getIndex());
        return index < side->visibility.size() && side->visibility[index];
    };
    // A rule is made ready only when some enemy is in a weapon's range, and
    // once for direct fire and once for the rest: readying one walks the map.
    std::optional<gamerules::ScopedLineOfSightRule> rules[2];
    const auto ruleFor = [&](bool direct) -> gamerules::LineOfSightRule* {
        std::optional<gamerules::ScopedLineOfSightRule>& rule = rules[direct ? 1 : 0];
        if (!rule)
            rule.emplace(mod_, world_, entities_, positions_, direct, false);
        return rule->get();
    };
    float best = 0.0f;
    for (const logic::MorphStateWeapons& entry : entries) {
        if (!entry.component)
            continue;
        for (size_t index = 0; index < entry.component->links.size(); ++index) {
            const staticmodel::RangedWeaponSpec* weapon = entry.component->links[index].weaponSpec;
            if (!weapon)
                continue;
            const staticmodel::IndirectFireType indirect = weapon->getIndirectFire();
            for (const auto& [enemy, hex] : enemies_) {
                const int32_t distance = from->distanceTo(hex);
                if (distance < weapon->getMinRange() || distance > weapon->getMaxRange())
                    continue;
                const bool visible = seen(*hex);
                // Only fire over everything at a visible hex skips the line of sight. Otherwise
                // the line must be clear, and an unseen enemy must also be within vision: with a
                // range of 5, an enemy 7 hexes away passes if its hex is visible and is skipped if
                // not.
                if (indirect != staticmodel::IndirectFireType::OverEverything || !visible) {
                    gamerules::LineOfSightRule* rule
                        = ruleFor(indirect == staticmodel::IndirectFireType::None);
                    if (!rule
                        || !gamerules::hasLineOfSight(
                            from->getIndex(), levelOf(*from), hex->getIndex(), levelOf(*hex), *rule))
                        continue;
                    if (distance > visionRange && !visible)
                        continue;
                }
                // Since best starts at 0, an attack the evaluator rates below zero never lowers
                // the result.
                best = std::max(best,
                    evaluator_(
                        entity, entry.formation, enemy, hexIndex, *weapon, static_cast<uint32_t>(index)));
            }
        }
    }
    return best;
}

} // namespace ai
