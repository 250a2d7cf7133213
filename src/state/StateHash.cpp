#include "state/StateHash.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gamerules/Die.h"
#include "state/DirectJsonWriter.h"
#include "state/EntityManager.h"
#include "state/TextBuffer.h"
#include "staticmodel/HexGrid.h"
#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <array>
#include <memory>
#include <rapidjson/writer.h>
#include <utility>
#include <vector>
#include <xxhash.h>

namespace state
{

namespace
{

using components::ComponentType;
using state::ComponentTable;

// Feeds XXH64 with each buffer of text the hash writer fills, so the digest
// needs no copy of the text.
class HashDrain
{
public:
    explicit HashDrain(XXH64_state_t& state)
        : state_(&state)
    {
    }
    void operator()(const char* data, size_t size) const { XXH64_update(state_, data, size); }

private:
    XXH64_state_t* state_;
};

template <class Writer> void writeString(Writer& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

template <class Writer> void writeTurnCounter(Writer& writer, const EntityManager& entities)
{
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    // A loaded state has exactly one; without one the text starts with the units.
    if (counters.empty())
        return;
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    writer.Int(counter.gameTurn);
    writer.Uint(counter.phasingSide);
    writer.Uint(counter.firstSide);
    writer.Uint(counter.winner);
    writer.Int(static_cast<int32_t>(counter.stage));
    writer.Int(counter.fogOfWarSightRange);
    writer.Bool(counter.disableLossSmoothing);
    writer.Bool(counter.deploying);
    writer.Int(counter.deploymentStep);
    writer.Bool(counter.ceasefire);
    writer.Int(static_cast<int32_t>(counter.dayNightCycle));
}

// The tables a walk of the units reads, each with its cursor: the units come in
// ascending id order, so one pass over each table finds every unit's component.
struct UnitTables {
    explicit UnitTables(const EntityManager& entities)
        : objectives(entities.getComponents(ComponentType::Objective))
        , hitPoints(entities.getComponents(ComponentType::HitPoints))
        , positions(entities.getComponents(ComponentType::Position))
        , points(entities.getComponents(ComponentType::VictoryPoints))
        , buffs(entities.getComponents(ComponentType::Buff))
        , inventories(entities.getComponents(ComponentType::Inventory))
        , blueprints(entities)
    {
    }

    ComponentTable::Cursor objectives;
    ComponentTable::Cursor hitPoints;
    ComponentTable::Cursor positions;
    ComponentTable::Cursor points;
    ComponentTable::Cursor buffs;
    ComponentTable::Cursor inventories;
    EntityManager::BlueprintCursor blueprints;
    // Reused from unit to unit.
    std::vector<std::pair<int32_t, int32_t>> sortedBuffs;
};

template <class Writer>
void writeUnit(Writer& writer, const staticmodel::HexGrid& grid, uint32_t id, uint32_t side,
    const components::HitPointsComponent& hitPoints, UnitTables& tables)
{
    writer.Uint(side);
    writer.Int(static_cast<int32_t>(side));
    writer.Int(hitPoints.current);
    writer.Int(hitPoints.full);
    writer.Int(hitPoints.held);
    static const std::string none;
    const components::Blueprint* blueprint = tables.blueprints.seek(id);
    writeString(writer, blueprint ? blueprint->getName() : none);
    const auto* position = static_cast<const components::PositionComponent*>(tables.positions.seek(id));
    writer.Int(position ? grid.getHexIndexAt(t2d::utils::Vec2(position->x, position->y)) : -2);
    if (const auto* points = static_cast<const components::VictoryPointsComponent*>(tables.points.seek(id))) {
        writer.Double(points->value);
        writer.Double(points->mergedValue);
        writer.Int(static_cast<int32_t>(points->mergedCount));
        writer.Double(points->armyPoints);
    } else {
        writer.Double(0.0);
        writer.Double(0.0);
        writer.Int(0);
        writer.Double(0.0);
    }
    std::vector<std::pair<int32_t, int32_t>>& buffs = tables.sortedBuffs;
    buffs.clear();
    if (const auto* buff = static_cast<const components::BuffComponent*>(tables.buffs.seek(id)))
        for (const components::Buff& entry : buff->getBuffs())
            buffs.emplace_back(entry.type, entry.value);
    std::sort(buffs.begin(), buffs.end());
    writer.Int(static_cast<int32_t>(buffs.size()));
    for (const auto& [type, value] : buffs) {
        writer.Int(type);
        writer.Int(value);
    }
    if (const auto* inventory
        = static_cast<const components::InventoryComponent*>(tables.inventories.seek(id))) {
        // The map is already ordered by name, and names are unique.
        int32_t items = 0;
        for (const auto& [name, count] : inventory->ammunition)
            items += count != 0;
        writer.Int(items);
        for (const auto& [name, count] : inventory->ammunition)
            if (count != 0) {
                writeString(writer, name);
                writer.Int(count);
            }
    }
}

template <class Writer>
void writeHashText(Writer& writer, const EntityManager& entities, const staticmodel::HexGrid& grid,
    const gamerules::Die& die)
{
    writer.StartObject();
    writer.Key("e");
    writer.StartArray();
    writeTurnCounter(writer, entities);
    // The store walks each type in ascending id order, the order the text needs.
    UnitTables tables(entities);
    entities.getComponents(ComponentType::Allegiance)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto* allegiance = static_cast<const components::AllegianceComponent*>(&component);
            const auto* hitPoints
                = static_cast<const components::HitPointsComponent*>(tables.hitPoints.seek(id));
            if (const auto* objective
                = static_cast<const components::ObjectiveComponent*>(tables.objectives.seek(id))) {
                writer.Uint(id);
                writer.StartArray();
                writer.Uint(allegiance->side);
                writer.Int(static_cast<int32_t>(objective->state));
                writer.EndArray();
            } else if (hitPoints) {
                writer.Uint(id);
                writer.StartArray();
                writeUnit(writer, grid, id, allegiance->side, *hitPoints, tables);
                writer.EndArray();
            }
        });
    writeString(writer, t2d::utils::intToString(static_cast<int>(die.getState())));
    writer.EndArray();
    writer.EndObject();
}

} // namespace

std::string writeStateHashText(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die)
{
    TextBuffer buffer;
    JsonWriter writer(buffer);
    writeHashText(writer, entities, grid, die);
    return buffer.take();
}

uint64_t computeStateHash(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die)
{
    std::unique_ptr<XXH64_state_t, decltype(&XXH64_freeState)> state(XXH64_createState(), &XXH64_freeState);
    XXH64_reset(state.get(), 0);
    DirectJsonWriter<HashDrain> writer { HashDrain(*state) };
    writeHashText(writer, entities, grid, die);
    writer.Flush();
    return XXH64_digest(state.get());
}

} // namespace state
