// The pieces of the state digest's text, shared by the one-off digest and the
// hasher that keeps each unit's text between digests: what a unit's text is
// written from (UnitFields) and how it is written, so both write the same bytes.
#pragma once

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/RemnantComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SideSpec.h"

#include <algorithm>
#include <bit>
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

// A float as its bits: exact, and cheaper to write than its decimal form.
template <class Writer> void writeBits(Writer& writer, float value)
{
    writer.Uint(std::bit_cast<uint32_t>(value));
}

template <class Writer, class Spec> void writeSpecName(Writer& writer, const Spec* spec)
{
    static const std::string none;
    writeString(writer, spec ? spec->getName() : none);
}

// "f": every facing by id. Which way a unit faces decides its arcs of fire and
// which side of it an attack strikes. A fading mark keeps the facing of the unit
// it was left by, but only a drawn unit leaves one, so its facing stays out with it.
template <class Writer> void writeFacings(Writer& writer, const EntityManager& entities)
{
    writer.Key("f");
    writer.StartArray();
    ComponentTable::Cursor remnants(entities.getComponents(components::ComponentType::Remnant));
    entities.getComponents(components::ComponentType::Facing)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto* remnant = static_cast<const components::RemnantComponent*>(remnants.seek(id));
            if (remnant && !remnant->permanent)
                return;
            const auto& facing = static_cast<const components::FacingComponent&>(component);
            writer.Uint(id);
            writeBits(writer, facing.x);
            writeBits(writer, facing.y);
        });
    writer.EndArray();
}

// "w": every entity's weapons by id: each ranged weapon's state (fired, the rate
// after a move, arcs, groups, the shots of the turn), the entity's weapon values,
// then its close weapon's. What fires next and how often follows from them.
template <class Writer> void writeWeapons(Writer& writer, const EntityManager& entities)
{
    writer.Key("w");
    writer.StartArray();
    entities.getComponents(components::ComponentType::RangedWeapon)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto& weapons = static_cast<const components::RangedWeaponComponent&>(component);
            writer.Uint(id);
            writer.StartArray();
            for (const components::RangedWeaponLink& link : weapons.links) {
                writeSpecName(writer, link.weaponSpec);
                writer.Bool(link.fired);
                writeBits(writer, link.masm);
                writeBits(writer, link.sfo);
                writeBits(writer, link.arc);
                writeBits(writer, link.rd);
                writer.Bool(link.swf);
                writer.Int(link.group);
                writer.Int(link.rf);
                writer.Int(link.s);
                writer.Bool(link.o);
                writer.Int(link.li);
                writer.Int(static_cast<int32_t>(link.m.size()));
                for (int32_t value : link.m)
                    writer.Int(value);
            }
            writer.Int(weapons.bs);
            writeBits(writer, weapons.hullArc);
            writer.Int(weapons.gc);
            writer.Bool(weapons.ogpt);
            writer.Bool(weapons.fawog);
            writer.Int(static_cast<int32_t>(weapons.at.size()));
            for (int32_t target : weapons.at)
                writer.Int(target);
            writer.Int(weapons.ta);
            writer.Bool(weapons.targetableOffMap);
            writer.EndArray();
        });
    writer.EndArray();
    writer.Key("c");
    writer.StartArray();
    entities.getComponents(components::ComponentType::CloseWeapon)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto& weapon = static_cast<const components::CloseWeaponComponent&>(component);
            writer.Uint(id);
            writeSpecName(writer, weapon.weaponSpec);
            writer.Bool(weapon.attacked);
            writer.Int(weapon.ws);
            writer.Int(weapon.strength);
            writer.Int(weapon.at);
        });
    writer.EndArray();
}

// "s": every side's counts, scores, surrender, alliance and fog-of-war memory, and
// every side's action points: the end of the game and what a side may still do
// this turn follow from them.
template <class Writer> void writeSides(Writer& writer, const EntityManager& entities)
{
    writer.Key("s");
    writer.StartArray();
    entities.getComponents(components::ComponentType::Side)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto& side = static_cast<const components::SideComponent&>(component);
            writer.Uint(id);
            writer.StartArray();
            writer.Int(side.initialUnitCount);
            writer.Int(side.initialUnitVictoryPoints);
            writer.Int(side.lossesCount);
            writer.Int(side.lossesVictoryPoints);
            writer.Int(side.spawnedUnitCount);
            writer.Int(side.spawnedUnitVictoryPoints);
            writer.Int(side.exitedUnitVictoryPoints);
            writer.Int(side.adHocVictoryPoints);
            writeBits(writer, side.lossesLimitLine);
            writeBits(writer, side.score);
            writer.Bool(side.surrendered);
            writeString(writer, side.sideSpec ? side.sideSpec->getCode() : std::string());
            writer.Uint(static_cast<uint32_t>(side.aiDifficulty));
            writeString(writer, side.alliance);
            writer.Uint(static_cast<uint32_t>(side.homeEdge));
            // The hexes in sight, 32 to a number.
            writer.Uint(static_cast<uint32_t>(side.visibility.size()));
            uint32_t bits = 0;
            for (size_t hex = 0; hex < side.visibility.size(); ++hex) {
                bits |= static_cast<uint32_t>(side.visibility[hex]) << (hex % 32);
                if (hex % 32 == 31 || hex + 1 == side.visibility.size()) {
                    writer.Uint(bits);
                    bits = 0;
                }
            }
            writer.EndArray();
        });
    writer.EndArray();
    writer.Key("a");
    writer.StartArray();
    entities.getComponents(components::ComponentType::ActionPoints)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto& points = static_cast<const components::ActionPointsComponent&>(component);
            writer.Uint(id);
            writer.Int(points.points);
            writer.Int(points.basePoints);
            writer.Int(points.side);
            writer.Int(points.basePointsDeduction);
            writer.Int(points.scenarioPoints);
            writer.Int(points.spt);
        });
    writer.EndArray();
}

// "v": the scenario script's variables, which its triggers read (the texts it set
// on window controls are only shown, and stay out).
template <class Writer> void writeScriptVariables(Writer& writer, const EntityManager& entities)
{
    writer.Key("v");
    writer.StartArray();
    entities.getComponents(components::ComponentType::ScriptUI)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto& script = static_cast<const components::ScriptComponent&>(component);
            writer.Uint(id);
            // Both maps are ordered by name.
            for (const auto& [scope, variables] : script.variables) {
                writeString(writer, scope);
                writer.Uint(static_cast<uint32_t>(variables.size()));
                for (const auto& [name, value] : variables) {
                    writeString(writer, name);
                    writeString(writer, value);
                }
            }
        });
    writer.EndArray();
}

// "i": the next automatic id, which decides the ids of the units made next. The transient
// ids stay out: the drawing's passing effects take them too, so their count follows how
// the units are drawn on each device.
template <class Writer> void writeIdCounters(Writer& writer, const EntityManager& entities)
{
    writer.Key("i");
    writer.StartArray();
    writer.Uint(entities.getNextNormalId());
    writer.EndArray();
}

// Everything after the units and remnants, in the order the text has it.
template <class Writer> void writeRuleState(Writer& writer, const EntityManager& entities)
{
    writeFacings(writer, entities);
    writeWeapons(writer, entities);
    writeSides(writer, entities);
    writeScriptVariables(writer, entities);
    writeIdCounters(writer, entities);
}

} // namespace state::hashtext
