/*
 * Turns game events into visibility flags: the handlers subscribed in the constructor find a
 * unit's hex and pass it to updateVision, which scans the cells around it and sets bits in the
 * Side components. A reset first clears or fills the flags of every side, and after clearing lets
 * each viewer look again without reporting enemies. All writing goes through sizedVisibility,
 * which fits the flags to the loaded world, so without a world the handlers change nothing.
 * Between resets a bit only goes from false to true, and updateVision builds on that by passing
 * over hexes its side already sees.
 */
#include "systems/FogOfWarSystem.h"

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/LineOfSight.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <utility>

namespace systems
{

using components::ComponentType;
using scripting::EventId;

namespace
{

// updateVision tests this mask once and then reads all three components without null checks, so a
// component it comes to need belongs here too.
constexpr uint64_t kViewer
    = components::componentMask(ComponentType::Position, ComponentType::Allegiance, ComponentType::Vision);
// Hit points rather than vision make a unit reportable, so one that cannot see is still spotted.
constexpr uint64_t kSpottable
    = components::componentMask(ComponentType::Position, ComponentType::Allegiance, ComponentType::HitPoints);

// Copies the ids out, so that callers can raise events while going through them without holding an
// iterator into the component table.
std::vector<uint32_t> sideIds(const state::EntityManager& entities)
{
    std::vector<uint32_t> sides;
    for (const auto& [id, component] : entities.getComponents(ComponentType::Side))
        sides.push_back(id);
    return sides;
}

} // namespace

FogOfWarSystem::FogOfWarSystem(scripting::EventManager& events, state::EntityManager& entities,
    logic::PositionInfo& positions, const staticmodel::Mod& mod)
    : events_(events)
    , entities_(entities)
    , positions_(positions)
    , mod_(mod)
{
    events_.subscribe(EventId::StartGame, this, [this]() { resetFogOfWar(); });
    events_.subscribe(EventId::StartTurn, this, [this]() { resetFogOfWar(); });
    events_.subscribe(EventId::EnterDeployment, this, [this](unsigned) { resetFogOfWar(); });
    events_.subscribe(
        EventId::EntitySpawned, this, [this](unsigned entity, unsigned) { visionAtOwnHex(entity); });
    events_.subscribe(EventId::ChangeSides, this, [this](unsigned entity) { visionAtOwnHex(entity); });
    // The new hex comes from the event, not from the unit's position. The old hex is ignored, as
    // what was seen from there stays seen until the next reset.
    events_.subscribe(EventId::ChangeHexes, this,
        [this](unsigned entity, int, int newHex) { updateVision(entity, newHex, getSightLimit(), true); });
    // After the reset above: the same event opens the map to the deploying side.
    events_.subscribe(
        EventId::EnterDeployment, this, [this](unsigned side) { revealForDeployingSide(side); });
    events_.subscribe(
        EventId::Deployment, this, [this](unsigned entity, unsigned) { visionAtOwnHex(entity); });
    events_.subscribe(EventId::GameOver, this, [this]() { revealAll(); });
}

FogOfWarSystem::~FogOfWarSystem()
{
    // The handlers capture this and must not outlive the system, so the list has to name every
    // event type the constructor subscribes; EnterDeployment stands once for its two handlers.
    for (EventId type :
        { EventId::StartGame, EventId::StartTurn, EventId::EnterDeployment, EventId::EntitySpawned,
            EventId::ChangeSides, EventId::ChangeHexes, EventId::Deployment, EventId::GameOver })
        events_.unsubscribe(type, this);
}

int32_t FogOfWarSystem::getSightLimit() const
{
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    // Without a counter the result is the int32 maximum, which leaves a unit's own ranges
    // unchanged in the std::min of updateVision.
    if (counters.begin() == counters.end())
        return kNoSightLimit;
    return static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).fogOfWarSightRange;
}

std::vector<bool>* FogOfWarSystem::sizedVisibility(uint32_t side) const
{
    // Null means the entity is not a side or no world is loaded; callers that cannot rule out both
    // must check.
    auto* component = entities_.get<components::SideComponent>(side);
    if (!component || !world_)
        return nullptr;
    const auto count = static_cast<size_t>(world_->getHexCount());
    // Resizing keeps the flags already there and adds the new ones as unseen.
    if (component->visibility.size() != count)
        component->visibility.resize(count, false);
    return &component->visibility;
}

void FogOfWarSystem::visionAtOwnHex(uint32_t entity)
{
    if (!world_)
        return;
    const auto* position = entities_.get<components::PositionComponent>(entity);
    if (!position)
        return;
    // A unit standing outside every hex adds no sight.
    if (const staticmodel::Hex* hex = world_->getHexAt({ position->x, position->y }))
        updateVision(entity, hex->getIndex(), getSightLimit(), true);
}

void FogOfWarSystem::resetFogOfWar()
{
    if (!world_)
        return;
    const auto start = std::chrono::steady_clock::now();
    const int32_t count = world_->getHexCount();
    // These ids come from the Side table and the world was checked above, which is why
    // sizedVisibility is dereferenced below without a null check.
    const std::vector<uint32_t> sides = sideIds(entities_);
    // With action points nothing is hidden, so no viewer needs to look; later looks find each bit
    // set and trace no lines.
    if (mod_.usesActionPoints()) {
        for (uint32_t side : sides)
            sizedVisibility(side)->assign(static_cast<size_t>(count), true);
    } else {
        // All sides are cleared before any unit looks, because a look also writes to the flags of
        // other sides; clearing side by side with the looks would wipe what was just exposed.
        for (uint32_t side : sides) {
            std::vector<bool>& bits = *sizedVisibility(side);
            bits.assign(static_cast<size_t>(count), false);
            // The area is found by the side's id: side 3 gets "always-visible-3". Indexes outside
            // the map are dropped.
            if (const staticmodel::Area* area = world_->getArea("always-visible-" + std::to_string(side)))
                for (int32_t index : area->hexIndexes)
                    if (index >= 0 && index < count)
                        bits[static_cast<size_t>(index)] = true;
        }
        const int32_t limit = getSightLimit();
        // The viewers are gathered first because updateVision can raise events, whose handlers may
        // change the table being walked. For the same reason position and world are checked again
        // for each viewer.
        std::vector<uint32_t> viewers;
        for (const auto& [id, component] : entities_.getComponents(ComponentType::Vision))
            if (entities_.hasComponents(id, kViewer))
                viewers.push_back(id);
        for (uint32_t viewer : viewers) {
            const auto* position = entities_.get<components::PositionComponent>(viewer);
            if (!position || !world_)
                continue;
            if (const staticmodel::Hex* hex = world_->getHexAt({ position->x, position->y }))
                updateVision(viewer, hex->getIndex(), limit, false);
        }
    }
    // Each side is told, even one whose flags ended up as they were before.
    for (uint32_t side : sides)
        events_.raise(scripting::EventArgsU(EventId::FogOfWarChange, side));
    const auto elapsed
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    logger_log(1, "FogOfWarSystem: Reset Fog of War took %lldms", static_cast<long long>(elapsed.count()));
}

void FogOfWarSystem::updateVision(uint32_t entity, int32_t hexIndex, int32_t sightLimit, bool raiseEvents)
{
    if (!world_ || !entities_.hasComponents(entity, kViewer))
        return;
    const uint32_t side = entities_.get<components::AllegianceComponent>(entity)->side;
    std::vector<bool>* own = sizedVisibility(side);
    const staticmodel::Hex* from = world_->getHex(hexIndex);
    if (!own || !from)
        return;
    const auto& vision = *entities_.get<components::VisionComponent>(entity);
    // With range 5, extended range 3 and limit 4, range becomes 4 and exposure 3: a hex at
    // distance 4 is seen by the unit's side only, one at distance 3 is also shown to the others.
    const int32_t range = std::min(vision.range, sightLimit);
    const int32_t exposure = std::min(vision.extendedRange, sightLimit);
    const int32_t reach = std::max(range, exposure);
    // A negative value switches off just its own half, while 0 still covers the unit's own hex.
    // Only when both are negative is there nothing to do.
    if (reach < 0)
        return;
    const int32_t level = mod_.heightToLevel(entities_.get<components::PositionComponent>(entity)->z);
    // The line of sight takes unsigned levels, so heights below level 0 count as 0, here and for
    // the target hex.
    const auto fromLevel = static_cast<uint32_t>(std::max(level, 0));
    // An airborne unit sees everything within reach without a line being traced, unless the mod
    // traces lines in three dimensions.
    const bool noLine = positions_.isAirborne(entity) && !mod_.use3DLineOfSight();

    // The other sides see what the unit exposes.
    std::vector<std::pair<uint32_t, std::vector<bool>*>> others;
    if (exposure >= 0)
        for (uint32_t other : sideIds(entities_))
            if (other != side)
                others.emplace_back(other, sizedVisibility(other));

    // Sets, so that a side or enemy met in many hexes is announced once, and only after the scan,
    // when handlers can no longer disturb the flags being read.
    std::set<uint32_t> changed;
    std::set<uint32_t> spotted;
    std::vector<uint32_t> inHex;
    // One rule for the whole look, taken only once a line must be traced.
    gamerules::LineOfSightRule* rule = nullptr;

    // Every hex within reach lies within reach rows and reach + 1 columns of the
    // unit's cell; hexes beyond are too far whatever the line.
    const int32_t columns = world_->getColumns();
    const int32_t rows = world_->getRows();
    // Widened to 64 bits because a reach near the int32 maximum would overflow when added to a row
    // or column. With reach 2 at column 10 of 12 columns, the scan covers columns 7 to 11.
    const int64_t span = reach;
    const auto firstRow = static_cast<int32_t>(std::max<int64_t>(0, from->getRow() - span));
    const auto lastRow = static_cast<int32_t>(std::min<int64_t>(rows - 1, from->getRow() + span));
    const auto firstColumn = static_cast<int32_t>(std::max<int64_t>(0, from->getColumn() - span - 1));
    const auto lastColumn
        = static_cast<int32_t>(std::min<int64_t>(columns - 1, from->getColumn() + span + 1));
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            const int32_t index = row * columns + column;
            const auto bit = static_cast<size_t>(index);
            // Checked first as it is cheapest. It also limits EnemySpotted to units in hexes that
            // become visible in this very look.
            if ((*own)[bit])
                continue;
            const staticmodel::Hex* hex = world_->getHex(index);
            const int32_t distance = from->distanceTo(hex);
            if (distance > reach)
                continue;
            bool seen = noLine;
            if (!seen) {
                if (!rule)
                    rule = gamerules::acquireLineOfSightRule(
                        mod_, *world_, entities_, positions_, false, false);
                seen = gamerules::hasLineOfSight(hexIndex, fromLevel, index,
                    static_cast<uint32_t>(std::max(hex->getElevation(), 0)), *rule);
            }
            if (!seen)
                continue;
            if (distance <= range) {
                (*own)[bit] = true;
                if (raiseEvents) {
                    changed.insert(side);
                    inHex.clear();
                    positions_.getEntitiesInHexIndex(index, kSpottable, inHex);
                    for (uint32_t other : inHex) {
                        const auto* allegiance = entities_.get<components::AllegianceComponent>(other);
                        if (allegiance && allegiance->side != side)
                            spotted.insert(other);
                    }
                }
            }
            // One traced line serves both directions, and this test does not depend on range: a
            // unit may show a hex that it does not see itself.
            if (distance <= exposure)
                for (auto& [other, bits] : others)
                    if (bits && !(*bits)[bit]) {
                        (*bits)[bit] = true;
                        // Sides that gain hexes through exposure are announced even when
                        // raiseEvents is false.
                        changed.insert(other);
                    }
        }
    }
    gamerules::releaseLineOfSightRule(rule);
    for (uint32_t changedSide : changed)
        events_.raise(scripting::EventArgsU(EventId::FogOfWarChange, changedSide));
    for (uint32_t enemy : spotted)
        events_.raise(scripting::EventArgsUU(EventId::EnemySpotted, entity, enemy));
}

void FogOfWarSystem::revealForDeployingSide(uint32_t side)
{
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    // Once the stage is past Pregame the reset's result stands. Without a turn counter the map
    // opens regardless.
    if (counters.begin() != counters.end()
        && static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).stage
            != components::TurnCounterStage::Pregame)
        return;
    if (std::vector<bool>* bits = sizedVisibility(side))
        bits->assign(bits->size(), true);
}

void FogOfWarSystem::revealAll()
{
    // Only sides that still had a hidden hex are announced, and only after every side has been
    // opened, so a handler never meets a half-revealed state.
    std::vector<uint32_t> opened;
    for (uint32_t side : sideIds(entities_)) {
        std::vector<bool>* bits = sizedVisibility(side);
        if (!bits)
            continue;
        if (std::find(bits->begin(), bits->end(), false) != bits->end())
            opened.push_back(side);
        bits->assign(bits->size(), true);
    }
    for (uint32_t side : opened)
        events_.raise(scripting::EventArgsU(EventId::FogOfWarChange, side));
}

} // namespace systems
