/*
 * Keeps one roster of surviving units per scenario and carries it through a JSON file. Survivors
 * are collected from the running game's entities, recorded under a scenario key and written out;
 * the constructor reads the same format back. The file has an object "h" of scenarios, each with
 * an array "e" of units made of "b" (blueprint name), "hp" and an optional "p" (place).
 * Collecting, writing and reading all drop units without a blueprint or with hit points below 1.
 */
#include "armies/ArmyHistory.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/CoreForceComponent.h"
#include "components/HitPointsComponent.h"
#include "core/SavedGamePaths.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace armies
{

namespace
{

// Appends the units of one scenario's "e"; counts the entries of the wrong shape.
UnitRoster readHistoryRoster(
    const rapidjson::Value& value, components::BlueprintManager& blueprints, unsigned& malformed)
{
    UnitRoster roster;
    const rapidjson::Value* units = nullptr;
    if (value.IsObject())
        if (const auto found = value.FindMember("e"); found != value.MemberEnd())
            units = &found->value;
    // A scenario without a unit array counts as one malformed entry, yet the caller still records
    // it, with an empty roster.
    if (!units || !units->IsArray()) {
        ++malformed;
        return roster;
    }
    for (const rapidjson::Value& unit : units->GetArray()) {
        if (!unit.IsObject()) {
            ++malformed;
            continue;
        }
        const auto name = unit.FindMember("b");
        const auto hitPoints = unit.FindMember("hp");
        // A unit lacking its blueprint name or hit points is passed over uncounted; only values of
        // the wrong type add to the count.
        if (name == unit.MemberEnd() || hitPoints == unit.MemberEnd())
            continue;
        const auto place = unit.FindMember("p");
        if (!name->value.IsString() || !hitPoints->value.IsInt()
            || (place != unit.MemberEnd() && !place->value.IsString())) {
            ++malformed;
            continue;
        }
        // A unit whose blueprint left the mod is dropped without a word.
        const components::Blueprint* blueprint
            = blueprints.get(std::string(name->value.GetString(), name->value.GetStringLength()), false);
        const int32_t hp = hitPoints->value.GetInt();
        if (!blueprint || hp <= 0)
            continue;
        // Stays unset when the unit has no place, and the writer then leaves out "p".
        t2d::utils::InternedString placeName;
        if (place != unit.MemberEnd())
            placeName = t2d::utils::internString(
                std::string(place->value.GetString(), place->value.GetStringLength()));
        roster.append(RosterEntry { blueprint, hp, placeName });
    }
    return roster;
}

} // namespace

ArmyHistory::ArmyHistory(const std::string& path, components::BlueprintManager& blueprints)
{
    const std::optional<std::vector<char>> bytes = t2d::utils::readRegularFile(path, kMaxFileBytes);
    // The iterative parser does not recurse, so deeply nested text can't use up the call stack.
    rapidjson::Document doc;
    if (bytes)
        doc.Parse<rapidjson::kParseIterativeFlag>(bytes->data(), bytes->size());
    else
        doc.Parse<rapidjson::kParseIterativeFlag>("", 0);
    // An unread file was parsed as empty text, which is a parse error, so it takes the same way
    // out as broken JSON.
    if (doc.HasParseError()) {
        logger_log(3, "ArmyHistory: Error parsing '%s': %u", path.c_str(),
            static_cast<unsigned>(doc.GetParseError()));
        return;
    }
    unsigned malformed = 0;
    const rapidjson::Value* scenarios = nullptr;
    if (doc.IsObject())
        if (const auto found = doc.FindMember("h"); found != doc.MemberEnd())
            scenarios = &found->value;
    // An object without "h" passes as an empty history with no report; only a wrong type at either
    // level is logged here.
    if (!doc.IsObject() || (scenarios && !scenarios->IsObject())) {
        logger_log(3, "ArmyHistory: '%s' is not a history; read as empty", path.c_str());
        return;
    }
    if (scenarios) {
        for (const auto& scenario : scenarios->GetObject()) {
            std::string key(scenario.name.GetString(), scenario.name.GetStringLength());
            // Tested before the roster is read, so that a repeated scenario's bad entries don't
            // add to the count.
            if (rosters_.count(key))
                continue;
            rosters_.emplace(std::move(key), readHistoryRoster(scenario.value, blueprints, malformed));
        }
    }
    if (malformed > 0)
        logger_log(
            3, "ArmyHistory: '%s': passed over %u entries of the wrong shape", path.c_str(), malformed);
}

std::string ArmyHistory::getPath(const std::string& saveName)
{
    if (!t2d::utils::checkPlainFileName("ArmyHistory", saveName))
        return std::string();
    return core::getCampaignSavePath(saveName);
}

bool ArmyHistory::save(const std::string& path) const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("h");
    writer.StartObject();
    for (const auto& [key, roster] : rosters_) {
        // The length is passed along, so a key containing a NUL character is written whole, just
        // as it was read.
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartObject();
        writer.Key("e");
        writer.StartArray();
        for (const RosterEntry& entry : roster.getEntries()) {
            // What reading would drop is not written.
            if (!entry.blueprint || entry.hitPoints < 1)
                continue;
            writer.StartObject();
            writer.Key("b");
            const std::string& name = entry.blueprint->getName();
            writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
            writer.Key("hp");
            writer.Int(entry.hitPoints);
            if (entry.place) {
                writer.Key("p");
                writer.String(t2d::utils::internedCString(entry.place));
            }
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    // getPath gives an empty path for a refused name, so such a save ends here.
    if (path.empty()) {
        logger_log(3, "ArmyHistory: can't save, no file name");
        return false;
    }
    if (!t2d::utils::writeFileAtomically(path, buffer.GetString(), buffer.GetSize())) {
        logger_log(3, "ArmyHistory: the history was not saved to '%s'", path.c_str());
        return false;
    }
    return true;
}

void ArmyHistory::set(const std::string& scenarioKey, UnitRoster roster)
{
    rosters_.insert_or_assign(scenarioKey, std::move(roster));
}

// The pointer leads into the map: recording other scenarios leaves it valid, and set on the same
// key changes the roster it points to.
const UnitRoster* ArmyHistory::find(const std::string& scenarioKey) const
{
    const auto found = rosters_.find(scenarioKey);
    return found == rosters_.end() ? nullptr : &found->second;
}

std::string ArmyHistory::getFirstScenario() const
{
    return rosters_.empty() ? std::string() : rosters_.begin()->first;
}

// Starts from the entities with a core force component, so support units and others without one
// are never looked at further.
UnitRoster collectSurvivors(const state::EntityManager& entities, uint32_t side)
{
    UnitRoster roster;
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::CoreForce)) {
        const auto* allegiance = entities.peek<components::AllegianceComponent>(id);
        if (!allegiance || allegiance->side != side)
            continue;
        const auto* hitPoints = entities.peek<components::HitPointsComponent>(id);
        // A unit without hit points counts as 1, which lets it pass the test below and survive the
        // reader's limit as well.
        const int32_t hp = hitPoints ? hitPoints->current : 1;
        const components::Blueprint* blueprint = entities.getBlueprint(id);
        if (!blueprint || hp <= 0)
            continue;
        // The cast relies on the query above having asked for this component type only.
        const auto* coreForce = static_cast<const components::CoreForceComponent*>(component.get());
        roster.append(RosterEntry { blueprint, hp, coreForce->name });
    }
    return roster;
}

} // namespace armies
