/*
 * Describes the installed content as JSON text for the server, in two documents built with a
 * RapidJSON writer. The scenario document merges a base file of earlier records with the scenarios
 * of the local campaigns and packs: local ones are described afresh as active, the rest are
 * repeated as inactive. The force builder document gathers scenarios, eras and nations from the
 * data folders and leaves out entries that lack a needed member. Both put entries out in a
 * repeatable order where they sort by path or file name. The content hash list is built on first
 * request and kept.
 */
#include "net/ContentInfo.h"

#include "armies/ArmyBuilderScenarioList.h"
#include "engine/FileUtils.h"
#include "net/ContentHash.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/DataPackScenarioList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <set>
#include <vector>

namespace net
{

namespace
{

using ContentInfoWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// One entry of the base file: what the server was told of a scenario before.
struct ContentInfoBaseRecord {
    std::string scenarioId;
    std::string title;
    std::string description;
    std::string genre;
    std::string campaign;
    std::string scenarioPack;
    std::string previewImage;
    int hexCount = 0;
    // The index is the number in the key: element 0 is "Side0Name".
    std::vector<std::string> sideNames;
    int initialPhasingSide = 0;
    std::string path;
};

const std::string kContentInfoDataPrefix = "data/";

// Removes one leading "data/": "data/scenarios/x/state.json" gives "scenarios/x/state.json". A
// path without the prefix, or shorter than it, comes back as it is, so both forms can be passed
// in.
std::string contentInfoBare(const std::string& path)
{
    return path.compare(0, kContentInfoDataPrefix.size(), kContentInfoDataPrefix) == 0
        ? path.substr(kContentInfoDataPrefix.size())
        : path;
}

// Passes the size along, so a value holding a zero character is written whole.
void contentInfoString(ContentInfoWriter& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void contentInfoInt(ContentInfoWriter& writer, const char* key, int value)
{
    writer.Key(key);
    writer.Int(value);
}

// A member that must be a JSON string; false for any other type or when absent.
bool contentInfoText(const rapidjson::Value& object, const char* key, std::string& out)
{
    // RapidJSON's FindMember may only be called on an object, so this test must come first. On
    // false, out keeps its former value; a caller that tries several elements must not judge
    // success by out alone.
    if (!object.IsObject())
        return false;
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString())
        return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

// The directory entries of the folder, byte-wise: the platform's order differs between file
// systems, and the same content must describe itself the same everywhere.
std::vector<t2d::utils::DirectoryEntry> contentInfoListing(const std::string& folder)
{
    std::vector<t2d::utils::DirectoryEntry> entries = t2d::utils::listDirectory(folder);
    std::sort(entries.begin(), entries.end(),
        [](const t2d::utils::DirectoryEntry& a, const t2d::utils::DirectoryEntry& b) {
            return a.name < b.name;
        });
    return entries;
}

// Turns one element of "Scenarios" into a record. The integers fall back to 0.
ContentInfoBaseRecord contentInfoReadBase(const rapidjson::Value& element)
{
    ContentInfoBaseRecord record;
    record.scenarioId = t2d::utils::getJsonString(element, "ScenarioId");
    record.title = t2d::utils::getJsonString(element, "Title");
    record.description = t2d::utils::getJsonString(element, "Description");
    record.genre = t2d::utils::getJsonString(element, "Genre");
    record.campaign = t2d::utils::getJsonString(element, "Campaign");
    record.scenarioPack = t2d::utils::getJsonString(element, "ScenarioPack");
    record.previewImage = t2d::utils::getJsonString(element, "PreviewImage");
    record.hexCount = t2d::utils::getJsonInt(element, "HexCount", 0);
    // Reads "Side0Name", "Side1Name" and so on until one is empty. With "Side0Name" and
    // "Side2Name" but no "Side1Name", only the first is kept.
    for (int i = 0;; ++i) {
        const std::string name = t2d::utils::getJsonString(element, "Side" + std::to_string(i) + "Name");
        if (name.empty())
            break;
        record.sideNames.push_back(name);
    }
    // The base file spells the key so.
    record.initialPhasingSide = t2d::utils::getJsonInt(element, "IntitialPhasingSide", 0);
    record.path = t2d::utils::getJsonString(element, "Path");
    return record;
}

// Writes a scenario that is known from the base file but absent on this device, hence IsActive
// false. The caller must have the array open. Campaign is written even when empty, while
// ScenarioPack and PreviewImage are left out then.
void contentInfoWriteBase(ContentInfoWriter& writer, const ContentInfoBaseRecord& record)
{
    writer.StartObject();
    contentInfoString(writer, "ScenarioId", record.scenarioId);
    contentInfoString(writer, "Path", record.path);
    contentInfoString(writer, "Title", record.title);
    contentInfoString(writer, "Description", record.description);
    contentInfoString(writer, "Genre", record.genre);
    contentInfoString(writer, "Campaign", record.campaign);
    if (!record.scenarioPack.empty())
        contentInfoString(writer, "ScenarioPack", record.scenarioPack);
    if (!record.previewImage.empty())
        contentInfoString(writer, "PreviewImage", record.previewImage);
    contentInfoInt(writer, "HexCount", record.hexCount);
    for (size_t i = 0; i < record.sideNames.size(); ++i)
        contentInfoString(writer, ("Side" + std::to_string(i) + "Name").c_str(), record.sideNames[i]);
    // The output key is spelled differently from the one contentInfoReadBase reads, and is the
    // same as for local scenarios.
    contentInfoInt(writer, "InitialPhasingSide", record.initialPhasingSide);
    writer.Key("IsActive");
    writer.Bool(false);
    writer.EndObject();
}

} // namespace

ContentInfo::ContentInfo(const staticmodel::Mod& mod, armies::ArmyBuilderScenarioList& armyBuilderScenarios,
    const core::DataPackScenarioList& dataPackScenarios, const engine::FileUtils& files)
    : mod_(mod)
    , armyBuilderScenarios_(armyBuilderScenarios)
    , dataPackScenarios_(dataPackScenarios)
    , files_(files)
{
}

// ContentHash is a complete type here, which the destruction of the list held by contentHashes_
// needs.
ContentInfo::~ContentInfo() = default;

// The first call reads and hashes the content files and so is slow. The reference leads to an
// object owned by this one; as it is shared between calls, a blob once serialised is kept along
// with the list.
ContentHash& ContentInfo::getContentHashes()
{
    // Every content file is read once per run: the blob sent to the server stays the same.
    if (!contentHashes_)
        contentHashes_ = std::make_unique<ContentHash>(ContentHash::allContent(files_.getResourceRoot()));
    return *contentHashes_;
}

// Works in three steps: read the base file, collect the local scenarios, then write the union in
// path order. Paths in the output have no "data/" in front, while the campaign and pack lookups
// need it, so both forms are handled throughout. scenarioIds is filled with emplace, which keeps
// the first id for a path; the order of the steps therefore decides which id is sent.
std::string ContentInfo::getScenarioDetailsJson() const
{
    std::map<std::string, ContentInfoBaseRecord> baseRecords;
    std::map<std::string, std::string> scenarioIds;
    std::set<std::string> localPaths;
    std::set<std::string> allPaths;

    const std::string basePath
        = t2d::utils::getLibraryDirectory() + "content-info-" + mod_.getMultiplayerProduct() + "-base.json";
    rapidjson::Document base;
    // The base file is optional: without it the output describes local scenarios only.
    if (t2d::utils::isRegularFile(basePath) && t2d::utils::parseJsonFile(base, basePath, "ContentInfo")) {
        const rapidjson::Value* scenarios = nullptr;
        // Through a const reference: the document's own iterators compare ambiguously in C++20.
        const rapidjson::Value& document = base;
        if (document.IsObject()) {
            const auto member = document.FindMember("Scenarios");
            if (member != document.MemberEnd() && member->value.IsArray())
                scenarios = &member->value;
        }
        if (scenarios) {
            for (const rapidjson::Value& element : scenarios->GetArray()) {
                if (!element.IsObject())
                    continue;
                ContentInfoBaseRecord record = contentInfoReadBase(element);
                allPaths.insert(record.path);
                // Entered before the local ids, so a scenario the server already knows keeps the
                // id from the base file. If the base gives "scenarios/x/state.json" the id A and a
                // campaign gives the same scenario B, A is written.
                scenarioIds.emplace(record.path, record.scenarioId);
                // The key is copied first because the record, with its path, is moved from in the
                // next statement.
                const std::string key = record.path;
                baseRecords[key] = std::move(record);
            }
        } else {
            logger_log(3, "ContentInfo: the base file has no \"Scenarios\" array");
        }
    }

    const staticmodel::CampaignList& campaignList = mod_.getCampaignList();
    std::vector<const staticmodel::Campaign*> campaigns;
    campaignList.appendAll(campaigns);
    // Campaigns come before packs: a scenario listed in both under one path keeps the campaign's
    // id.
    for (const staticmodel::Campaign* campaign : campaigns)
        for (size_t i = 0; i < campaign->getScenarioCount(); ++i) {
            const staticmodel::CampaignScenario* scenario = campaign->getScenario(i);
            const std::string path = campaign->getScenarioPath(*scenario);
            localPaths.insert(path);
            scenarioIds.emplace(path, scenario->scenarioId);
        }
    const staticmodel::ScenarioPackList& packs = mod_.getScenarioPackList();
    for (size_t p = 0; p < packs.getCount(); ++p) {
        const staticmodel::ScenarioPack* pack = packs.getPack(p);
        for (size_t i = 0; i < pack->getScenarioCount(); ++i) {
            const staticmodel::ScenarioPackScenario* scenario = pack->getScenario(i);
            const std::string path = pack->getScenarioPath(*scenario);
            localPaths.insert(path);
            scenarioIds.emplace(path, scenario->scenarioId);
        }
    }
    // Adds the form without "data/" to the union, so that a local scenario and its base record
    // meet under one path. An id from the base stays in place, since emplace does not overwrite.
    for (const std::string& path : localPaths) {
        const std::string bare = contentInfoBare(path);
        allPaths.insert(bare);
        scenarioIds.emplace(bare, scenarioIds[path]);
    }

    staticmodel::SideSpecList& sides = mod_.getSideSpecList();
    rapidjson::StringBuffer buffer;
    ContentInfoWriter writer(buffer);
    writer.StartObject();
    writer.Key("UpdateScenarioDetails");
    writer.StartArray();
    // The set gives each path once and in byte order, so the same content gives the same order of
    // entries.
    for (const std::string& path : allPaths) {
        const std::string bare = contentInfoBare(path);
        const std::string full = kContentInfoDataPrefix + bare;
        // Campaigns and packs may have given the path with or without the prefix, so both forms
        // are tried. A path found in neither came from the base file alone and is repeated from
        // its record.
        if (!localPaths.count(full) && !localPaths.count(bare)) {
            const auto record = baseRecords.find(path);
            if (record != baseRecords.end())
                contentInfoWriteBase(writer, record->second);
            continue;
        }
        // For a local scenario the base record supplies no more than the id; title, description
        // and the other details are taken anew from the local content.
        const staticmodel::ScenarioDetails details(files_, full, campaignList);
        writer.StartObject();
        const auto id = scenarioIds.find(bare);
        contentInfoString(writer, "ScenarioId", id != scenarioIds.end() ? id->second : std::string());
        contentInfoString(writer, "Path", bare);
        contentInfoString(writer, "Title", details.getTitle());
        contentInfoString(writer, "Description", details.getDescription());
        contentInfoString(writer, "Genre", details.getGenre());
        // Filled by findCampaignOfScenario; it means something only when a campaign is returned,
        // so it is used only in that case.
        size_t index = 0;
        const staticmodel::Campaign* campaign = campaignList.findCampaignOfScenario(full, index);
        if (campaign)
            contentInfoString(writer, "Campaign", campaign->getTitle());
        // Independent of the campaign: a scenario that belongs to both gets both members, and one
        // in neither gets none.
        if (const staticmodel::ScenarioPack* pack = packs.findPackOfScenario(full))
            contentInfoString(writer, "ScenarioPack", pack->getTitle());
        if (campaign) {
            const staticmodel::CampaignScenario* entry = campaign->getScenario(index);
            // A missing entry or an unset preview becomes "", and the member is then left out.
            const char* preview = entry && entry->preview ? t2d::utils::internedCString(entry->preview) : "";
            if (*preview)
                contentInfoString(writer, "PreviewImage", preview);
        }
        contentInfoInt(writer, "HexCount", details.getHexCount());
        const std::map<uint32_t, std::string>& codes = details.getSideCodes();
        // The key carries the side's own number and not a running count. A side without a matching
        // spec is logged and passed over, and the numbers of the others do not shift.
        for (uint32_t side : details.getSides()) {
            const auto code = codes.find(side);
            const std::string text = code != codes.end() ? code->second : std::string();
            const staticmodel::SideSpec* spec = sides.get(text);
            if (!spec) {
                logger_log(3, "ContentInfo: Side not found: %s", text.c_str());
                continue;
            }
            contentInfoString(
                writer, ("Side" + std::to_string(side) + "Name").c_str(), spec->getDisplayName());
        }
        contentInfoInt(writer, "InitialPhasingSide", static_cast<int>(details.getInitialPhasingSide()));
        writer.Key("IsActive");
        writer.Bool(true);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Writes up to three arrays into one object. "UpdateForceBuilderScenarios" appears only when the
// core data pack file parses and has a "scenarios" member; "Eras" and "Nations" are written in any
// case, possibly empty. Bad entries are skipped one by one, so a single broken file does not spoil
// the rest.
std::string ContentInfo::getForceBuilderInfoJson() const
{
    const std::string root = files_.getResourceRoot();
    rapidjson::StringBuffer buffer;
    ContentInfoWriter writer(buffer);
    writer.StartObject();

    rapidjson::Document pack;
    const std::string packPath = root + "data/data-packs/core/data-pack.json";
    if (t2d::utils::isRegularFile(packPath) && t2d::utils::parseJsonFile(pack, packPath, "ContentInfo")
        && pack.IsObject() && pack.HasMember("scenarios")) {
        // Refers into pack, which must stay alive and unchanged while the catalogue is in use.
        const rapidjson::Value& catalogue = pack["scenarios"];
        writer.Key("UpdateForceBuilderScenarios");
        writer.StartArray();
        std::vector<std::string> types;
        armyBuilderScenarios_.findAllScenarios(types);
        for (const std::string& type : types) {
            // Only the part after the first slash names the objective: a type "core/x" gives "x".
            // A type without a slash is skipped.
            const size_t slash = type.find('/');
            if (slash == std::string::npos)
                continue;
            const std::string typeFolder = type.substr(slash + 1);
            // The folder name is appended to this below with no separator, so the part from
            // getScenarioPath has to end with "/".
            const std::string typePath = "data-packs/" + armyBuilderScenarios_.getScenarioPath(type);
            if (!catalogue.IsObject())
                continue;
            // The catalogue is keyed by the same objective name; each member must be an array of
            // scenario entries.
            const auto entries = catalogue.FindMember(typeFolder.c_str());
            if (entries == catalogue.MemberEnd() || !entries->value.IsArray())
                continue;
            std::vector<std::string> scenarios;
            dataPackScenarios_.findScenarios(scenarios, typeFolder);
            for (const std::string& scenario : scenarios) {
                // Drops everything up to the first slash, or takes the whole name when there is
                // none. The result must match "scenario" in the catalogue and is also the folder
                // on disk.
                const size_t at = scenario.find('/');
                const std::string folder = at == std::string::npos ? scenario : scenario.substr(at + 1);
                const std::string scenarioPath = typePath + folder;
                std::string scenarioId, preview;
                bool listed = false;
                // Takes the first element that has the right name and both an id and a preview. An
                // element with the name and id but no preview has already written scenarioId when
                // it is rejected, which is why success is kept in listed and not read from the
                // strings.
                for (const rapidjson::Value& element : entries->value.GetArray()) {
                    std::string name;
                    if (contentInfoText(element, "scenario", name) && name == folder
                        && contentInfoText(element, "scenarioId", scenarioId)
                        && contentInfoText(element, "preview", preview)) {
                        listed = true;
                        break;
                    }
                }
                if (!listed || scenarioId.empty())
                    continue;
                // The type's pack may not hold a folder of that name (another pack's): passed over.
                const std::string statePath = root + "data/" + scenarioPath + "/state.json";
                const std::string worldPath = root + "data/" + scenarioPath + "/world.json";
                if (!t2d::utils::isRegularFile(statePath) || !t2d::utils::isRegularFile(worldPath))
                    continue;
                rapidjson::Document state, world;
                std::string title;
                // The order matters: contentInfoText succeeds only on an object, so the HasMember
                // calls on state after it are valid, while world needs its own IsObject test.
                // "desc", "entities" and "map" only have to exist; their types are not checked
                // here.
                if (!t2d::utils::parseJsonFile(state, statePath, "ContentInfo")
                    || !t2d::utils::parseJsonFile(world, worldPath, "ContentInfo")
                    || !contentInfoText(state, "title", title) || !state.HasMember("desc")
                    || !state.HasMember("entities") || !world.IsObject() || !world.HasMember("map"))
                    continue;
                // The state files write the turn counter as "TurnCounter".
                int phasing = 0;
                // The first entity with a usable counter decides and the search stops there. If
                // there is none, or "entities" is no array, the side stays 0.
                if (state["entities"].IsArray())
                    for (const rapidjson::Value& entity : state["entities"].GetArray()) {
                        if (!entity.IsObject())
                            continue;
                        const auto counter = entity.FindMember("TurnCounter");
                        if (counter == entity.MemberEnd() || !counter->value.IsObject())
                            continue;
                        const auto ps = counter->value.FindMember("ps");
                        if (ps == counter->value.MemberEnd() || !ps->value.IsUint())
                            continue;
                        // contentInfoInt takes an int, so larger values are capped: 3000000000
                        // becomes 2147483647.
                        phasing = static_cast<int>(std::min<unsigned>(ps->value.GetUint(), INT32_MAX));
                        break;
                    }
                // Opened only after the last check that can skip the scenario, so a skipped one
                // leaves no half-written object behind. The eras and nations below follow the same
                // rule.
                writer.StartObject();
                contentInfoString(writer, "ScenarioId", scenarioId);
                // As in the scenario details, the path is given without "data/".
                contentInfoString(writer, "Path", scenarioPath + "/state.json");
                contentInfoString(writer, "MapName", folder);
                contentInfoString(writer, "Objective", typeFolder);
                contentInfoString(writer, "Title", title);
                contentInfoString(writer, "PreviewImage", preview);
                contentInfoInt(writer, "InitialPhasingSide", phasing);
                writer.EndObject();
            }
        }
        writer.EndArray();
    }

    // Written outside the data pack test, so the key is present even when there is no pack or no
    // era index.
    writer.Key("Eras");
    writer.StartArray();
    rapidjson::Document index;
    const std::string indexPath = root + "data/armyspecs/index.json";
    if (t2d::utils::isRegularFile(indexPath) && t2d::utils::parseJsonFile(index, indexPath, "ContentInfo")
        && index.IsObject() && index.HasMember("eras") && index["eras"].IsArray()) {
        for (const rapidjson::Value& era : index["eras"].GetArray()) {
            std::string eraId, dir, title;
            // An era needs all three members as strings; one that lacks any is left out.
            if (!contentInfoText(era, "EraId", eraId) || !contentInfoText(era, "dir", dir)
                || !contentInfoText(era, "title", title))
                continue;
            // The name comes from a data file and becomes part of a path, so anything but a plain
            // file name is turned down before the folder is listed.
            if (!t2d::utils::checkPlainFileName("ContentInfo", dir))
                continue;
            // Nations are the subfolders with names of exactly two characters. Folders "de", "fr"
            // and "common" give "de,fr"; with no match the string is empty and the era is still
            // written. The listing is sorted, so the string does not depend on the file system.
            std::string nations;
            for (const t2d::utils::DirectoryEntry& entry : contentInfoListing(root + "data/armyspecs/" + dir))
                if (entry.isDirectory && entry.name.size() == 2)
                    nations += (nations.empty() ? "" : ",") + entry.name;
            writer.StartObject();
            contentInfoString(writer, "EraId", eraId);
            contentInfoString(writer, "dir", dir);
            contentInfoString(writer, "title", title);
            contentInfoString(writer, "nations", nations);
            writer.EndObject();
        }
    }
    writer.EndArray();

    writer.Key("Nations");
    writer.StartArray();
    // Any entry that is not a directory is tried as JSON, whatever its extension. Nations come out
    // in the order of their file names and not of their ids.
    for (const t2d::utils::DirectoryEntry& entry : contentInfoListing(root + "data/sides/")) {
        if (entry.isDirectory)
            continue;
        rapidjson::Document side;
        std::string sideId, code, displayName, collective, fallbackCode;
        // Declared inside the loop, so no value of one file can reach the next. All five members
        // must be strings; a file that fails to parse or lacks one adds no nation.
        if (!t2d::utils::parseJsonFile(side, root + "data/sides/" + entry.name, "ContentInfo")
            || !contentInfoText(side, "sideId", sideId) || !contentInfoText(side, "code", code)
            || !contentInfoText(side, "displayName", displayName)
            || !contentInfoText(side, "collective", collective)
            || !contentInfoText(side, "fallbackCode", fallbackCode))
            continue;
        writer.StartObject();
        contentInfoString(writer, "NationId", sideId);
        contentInfoString(writer, "code", code);
        contentInfoString(writer, "displayName", displayName);
        contentInfoString(writer, "collective", collective);
        contentInfoString(writer, "fallbackCode", fallbackCode);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace net
