// What loading a scenario's state as the game does says about it, shared by modcheck and statecheck so
// that both fail on the same states: every warning the load logs (a text once, with how many times it
// came), every unit the placement audit finds off the map or on a side the scenario lacks, and every
// "aiSides" entry that names no side; each placed at its line in the state's text where the text
// shows it. Header only: each tool is one folder of its own.
#pragma once

#include "app/HeadlessSimulation.h"
#include "components/ComponentType.h"
#include "logic/PlacementAudit.h"
#include "state/EntityManager.h"
#include "t2d/utils/LoggerObserver.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <rapidjson/reader.h>
#include <string>
#include <vector>

namespace loadaudit
{

struct Finding {
    int line = 1;
    int column = 1;
    std::string text;
    // A warning of the game's load, logged that many times.
    bool warning = false;
    size_t times = 0;
    // The key path of a unit's object ("entities[11]"), empty for others.
    std::string key;
};

// Records the warnings and errors logged while it lives, each distinct text once in the order first
// seen, with its count.
class WarningRecorder
{
public:
    WarningRecorder() { logger_setObserver(&record, this); }
    ~WarningRecorder() { logger_setObserver(nullptr, nullptr); }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    struct Warning {
        std::string text;
        size_t count = 0;
    };
    const std::vector<Warning>& warnings() const { return warnings_; }

private:
    static void record(unsigned level, const char* message, void* user)
    {
        if (level < 3)
            return;
        auto* self = static_cast<WarningRecorder*>(user);
        auto [found, added] = self->index_.try_emplace(message, self->warnings_.size());
        if (added)
            self->warnings_.push_back({ message, 0 });
        ++self->warnings_[found->second].count;
    }

    std::vector<Warning> warnings_;
    std::map<std::string, size_t> index_;
};

// Where things lie in a state's text: each entity id of the top-level "entities" array, the "aiSides"
// key and each of its entries, and ids given twice.
struct StatePlaces {
    struct Place {
        int line = 1;
        int column = 1;
        // For an entity id: the index of its object in the "entities" array.
        size_t object = 0;
    };
    std::map<uint32_t, Place> entities;
    Place aiSidesKey;
    std::vector<std::pair<uint32_t, Place>> aiSides;
    std::vector<std::pair<uint32_t, Place>> duplicateIds;
};

inline StatePlaces::Place placeOf(const std::string& text, size_t offset)
{
    StatePlaces::Place place;
    for (size_t k = 0; k < offset && k < text.size(); ++k) {
        if (text[k] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

inline StatePlaces locateState(const std::string& text)
{
    struct Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
        const std::string& text;
        rapidjson::StringStream& stream;
        StatePlaces& places;
        int depth = 0;
        std::string topKey;
        size_t index = 0;
        Handler(const std::string& t, rapidjson::StringStream& s, StatePlaces& p)
            : text(t)
            , stream(s)
            , places(p)
        {
        }
        // The start of the number just read: the digits around where the stream stands.
        StatePlaces::Place at()
        {
            size_t p = std::min<size_t>(stream.Tell(), text.size());
            while (p < text.size() && text[p] >= '0' && text[p] <= '9')
                ++p;
            while (p > 0 && text[p - 1] >= '0' && text[p - 1] <= '9')
                --p;
            return placeOf(text, p);
        }
        bool Uint(unsigned value)
        {
            if (depth == 2 && topKey == "entities") {
                StatePlaces::Place place = at();
                place.object = index + 1;
                if (!places.entities.emplace(value, place).second)
                    places.duplicateIds.push_back({ value, place });
            } else if (depth == 2 && topKey == "aiSides") {
                places.aiSides.push_back({ value, at() });
            }
            return next();
        }
        bool Int(int value) { return value >= 0 ? Uint(static_cast<unsigned>(value)) : next(); }
        bool Default() { return next(); }
        bool next()
        {
            if (depth == 2)
                ++index;
            return true;
        }
        bool Key(const char* key, rapidjson::SizeType length, bool)
        {
            if (depth == 1) {
                topKey.assign(key, length);
                index = 0;
                if (topKey == "aiSides")
                    places.aiSidesKey = placeOf(text, stream.Tell() - length - 2);
            }
            return true;
        }
        bool StartObject()
        {
            if (depth == 2)
                ++index;
            ++depth;
            return true;
        }
        bool EndObject(rapidjson::SizeType)
        {
            --depth;
            return true;
        }
        bool StartArray()
        {
            if (depth == 2)
                ++index;
            ++depth;
            return true;
        }
        bool EndArray(rapidjson::SizeType)
        {
            --depth;
            return true;
        }
    };
    StatePlaces places;
    rapidjson::StringStream stream(text.c_str());
    Handler handler(text, stream, places);
    rapidjson::Reader reader;
    reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
    return places;
}

// Where a warning's first quoted name ('name') is first written in the state's text, if it is.
inline StatePlaces::Place placeWarning(const std::string& text, const std::string& warning)
{
    const size_t open = warning.find('\'');
    const size_t close = open == std::string::npos ? open : warning.find('\'', open + 1);
    if (close == std::string::npos || close == open + 1)
        return {};
    const std::string name = "\"" + warning.substr(open + 1, close - open - 1) + "\"";
    const size_t at = text.find(name);
    return at == std::string::npos ? StatePlaces::Place {} : placeOf(text, at);
}

// The findings of a state just loaded into game, in the order: sides, units, other warnings.
inline std::vector<Finding> auditLoadedState(
    const std::string& text, const WarningRecorder& recorder, app::HeadlessSimulation& game)
{
    std::vector<Finding> findings;
    const StatePlaces places = locateState(text);
    app::SimulationObjects& graph = game.objects();
    std::vector<Finding> units;
    for (const logic::PlacementAudit::Finding& finding :
        logic::PlacementAudit(graph.entityManager, graph.positionInfo, graph.combatInfo).find()) {
        auto place = places.entities.find(finding.entity);
        units.push_back(place == places.entities.end()
                ? Finding { 1, 1, finding.text, false, 0, "entities" }
                : Finding { place->second.line, place->second.column, finding.text, false, 0,
                    "entities[" + std::to_string(place->second.object) + "]" });
    }
    // An "aiSides" entry that names no side, at its place; the game's own warning about it follows
    // from it.
    const uint64_t sideMask = components::componentMask(components::ComponentType::Side);
    std::vector<std::string> badSides;
    for (const auto& [side, place] : places.aiSides)
        if (graph.entityManager.lacksComponents(side, sideMask)) {
            findings.push_back({ place.line, place.column,
                "\"aiSides\": " + std::to_string(side) + " is no side of this scenario", false, 0, {} });
            badSides.push_back("player " + std::to_string(side) + ",");
        }
    findings.insert(findings.end(), units.begin(), units.end());
    // The game logs a misplaced unit too: it is told once, at the unit's line.
    auto toldAlready = [&units, &badSides](const std::string& warning) {
        for (const Finding& unit : units)
            if (warning.find(unit.text) != std::string::npos)
                return true;
        for (const std::string& side : badSides)
            if (warning.find(side) != std::string::npos)
                return true;
        return false;
    };
    for (const WarningRecorder::Warning& warning : recorder.warnings()) {
        if (toldAlready(warning.text))
            continue;
        const StatePlaces::Place place = placeWarning(text, warning.text);
        std::string message = "loading it as the game does logged: " + warning.text;
        if (warning.count > 1)
            message += " (and " + std::to_string(warning.count - 1) + " more times)";
        findings.push_back({ place.line, place.column, std::move(message), true, warning.count, {} });
    }
    return findings;
}

} // namespace loadaudit
