// The pieces of the state digest's text, shared by the one-off digest and the
// hasher that keeps each unit's text between digests: what a unit's text is
// written from (UnitFields) and how it is written, so both write the same bytes.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/HexGrid.h"

#include <algorithm>
#include <cstdint>
#include <rapidjson/rapidjson.h>
#include <string>
#include <utility>
#include <vector>
#include <xxhash.h>

namespace state::hashtext
{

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
        : objectives(entities.getComponents(components::ComponentType::Objective))
        , hitPoints(entities.getComponents(components::ComponentType::HitPoints))
        , positions(entities.getComponents(components::ComponentType::Position))
        , points(entities.getComponents(components::ComponentType::VictoryPoints))
        , buffs(entities.getComponents(components::ComponentType::Buff))
        , inventories(entities.getComponents(components::ComponentType::Inventory))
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

// Everything a unit's text is written from; valid until the next unit is gathered.
struct UnitFields {
    uint32_t side = 0;
    const components::HitPointsComponent* hitPoints = nullptr;
    const std::string* blueprintName = nullptr;
    int32_t hex = -2;
    const components::VictoryPointsComponent* points = nullptr;
    // Sorted by type, then value.
    const std::vector<std::pair<int32_t, int32_t>>* buffs = nullptr;
    const components::InventoryComponent* inventory = nullptr;
};

inline UnitFields gatherUnit(const staticmodel::HexGrid& grid, uint32_t id, uint32_t side,
    const components::HitPointsComponent& hitPoints, UnitTables& tables)
{
    static const std::string none;
    UnitFields fields;
    fields.side = side;
    fields.hitPoints = &hitPoints;
    const components::Blueprint* blueprint = tables.blueprints.seek(id);
    fields.blueprintName = blueprint ? &blueprint->getName() : &none;
    const auto* position = static_cast<const components::PositionComponent*>(tables.positions.seek(id));
    fields.hex = position ? grid.getHexIndexAt(t2d::utils::Vec2(position->x, position->y)) : -2;
    fields.points = static_cast<const components::VictoryPointsComponent*>(tables.points.seek(id));
    std::vector<std::pair<int32_t, int32_t>>& buffs = tables.sortedBuffs;
    buffs.clear();
    if (const auto* buff = static_cast<const components::BuffComponent*>(tables.buffs.seek(id)))
        for (const components::Buff& entry : buff->getBuffs())
            buffs.emplace_back(entry.type, entry.value);
    std::sort(buffs.begin(), buffs.end());
    fields.buffs = &buffs;
    fields.inventory = static_cast<const components::InventoryComponent*>(tables.inventories.seek(id));
    return fields;
}

// An objective's entry: its id, then its side and state.
template <class Writer> void writeObjective(Writer& writer, uint32_t id, uint32_t side, int32_t state)
{
    writer.Uint(id);
    writer.StartArray();
    writer.Uint(side);
    writer.Int(state);
    writer.EndArray();
}

// The values of a unit's array, without the brackets.
template <class Writer> void writeUnit(Writer& writer, const UnitFields& fields)
{
    writer.Uint(fields.side);
    writer.Int(static_cast<int32_t>(fields.side));
    writer.Int(fields.hitPoints->current);
    writer.Int(fields.hitPoints->full);
    writer.Int(fields.hitPoints->held);
    writeString(writer, *fields.blueprintName);
    writer.Int(fields.hex);
    if (const components::VictoryPointsComponent* points = fields.points) {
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
    writer.Int(static_cast<int32_t>(fields.buffs->size()));
    for (const auto& [type, value] : *fields.buffs) {
        writer.Int(type);
        writer.Int(value);
    }
    if (const components::InventoryComponent* inventory = fields.inventory) {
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

// After the units' array: "r", every lasting remnant (a wreck, smoke) by id: its timer (a
// smoke's turns left), its side and where it lies, which line of sight and the end of turn
// read. The fading marks a destroyed unit leaves are the drawing's: whether one is left at all
// follows how the unit is drawn, and nothing of the rules reads them, so they stay out, as does
// the drawing's clock, which runs with each device's frames.
template <class Writer> void writeRemnants(Writer& writer, const EntityManager& entities)
{
    writer.Key("r");
    writer.StartArray();
    ComponentTable::Cursor positions(entities.getComponents(components::ComponentType::Position));
    entities.getComponents(components::ComponentType::Remnant)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto& remnant = static_cast<const components::RemnantComponent&>(component);
            if (!remnant.permanent)
                return;
            writer.Uint(id);
            writer.StartArray();
            writer.Double(remnant.timer);
            writer.Bool(remnant.permanent);
            writer.Int(remnant.side);
            if (const auto* position
                = static_cast<const components::PositionComponent*>(positions.seek(id))) {
                writer.Double(position->x);
                writer.Double(position->y);
                writer.Double(position->z);
            }
            writer.EndArray();
        });
    writer.EndArray();
}

} // namespace state::hashtext
