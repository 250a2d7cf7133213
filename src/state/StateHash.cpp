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
#include "state/EntityManager.h"
#include "staticmodel/HexGrid.h"
#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <utility>
#include <vector>
#include <xxhash.h>

namespace state
{

namespace
{

void writeString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeTurnCounter(JsonWriter& writer, const EntityManager& entities)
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

void writeUnit(JsonWriter& writer, const EntityManager& entities, const staticmodel::HexGrid& grid,
    uint32_t id, uint32_t side, const components::HitPointsComponent& hitPoints)
{
    writer.Uint(side);
    writer.Int(static_cast<int32_t>(side));
    writer.Int(hitPoints.current);
    writer.Int(hitPoints.full);
    writer.Int(hitPoints.held);
    const components::Blueprint* blueprint = entities.getBlueprint(id);
    writeString(writer, blueprint ? blueprint->getName() : std::string());
    const auto* position = entities.get<components::PositionComponent>(id);
    writer.Int(position ? grid.getHexIndexAt(engine::Vec2(position->x, position->y)) : -2);
    if (const auto* points = entities.get<components::VictoryPointsComponent>(id)) {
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
    std::vector<std::pair<int32_t, int32_t>> buffs;
    if (const auto* buff = entities.get<components::BuffComponent>(id))
        for (const components::Buff& entry : buff->getBuffs())
            buffs.emplace_back(entry.type, entry.value);
    std::sort(buffs.begin(), buffs.end());
    writer.Int(static_cast<int32_t>(buffs.size()));
    for (const auto& [type, value] : buffs) {
        writer.Int(type);
        writer.Int(value);
    }
    if (const auto* inventory = entities.get<components::InventoryComponent>(id)) {
        // The map is already ordered by name, and names are unique.
        std::vector<std::pair<std::string, int32_t>> items;
        for (const auto& [name, count] : inventory->ammunition)
            if (count != 0)
                items.emplace_back(name, count);
        writer.Int(static_cast<int32_t>(items.size()));
        for (const auto& [name, count] : items) {
            writeString(writer, name);
            writer.Int(count);
        }
    }
}

} // namespace

std::string writeStateHashText(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("e");
    writer.StartArray();
    writeTurnCounter(writer, entities);
    // The store's maps are ordered by id already; the hash must not depend on that.
    std::vector<std::pair<uint32_t, const components::AllegianceComponent*>> members;
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::Allegiance))
        members.emplace_back(id, static_cast<const components::AllegianceComponent*>(component.get()));
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, allegiance] : members) {
        if (const auto* objective = entities.get<components::ObjectiveComponent>(id)) {
            writer.Uint(id);
            writer.StartArray();
            writer.Uint(allegiance->side);
            writer.Int(static_cast<int32_t>(objective->state));
            writer.EndArray();
        } else if (const auto* hitPoints = entities.get<components::HitPointsComponent>(id)) {
            writer.Uint(id);
            writer.StartArray();
            writeUnit(writer, entities, grid, id, allegiance->side, *hitPoints);
            writer.EndArray();
        }
    }
    writeString(writer, t2d::utils::intToString(static_cast<int>(die.getState())));
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

uint64_t computeStateHash(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die)
{
    const std::string text = writeStateHashText(entities, grid, die);
    return XXH64(text.data(), text.size(), 0);
}

} // namespace state
