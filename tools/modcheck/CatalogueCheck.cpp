/*
 * Follows the names in mod.json and in the data packs to the scenario states, worlds, fixed armies
 * and window layouts they stand for, and records a fault where a name leads nowhere. The helpers
 * keep nothing between calls: each takes the ModFiles and, for mod.json, a parsed list entry with
 * its path, which grows into the key of a fault. A list entry whose members are missing or of the
 * wrong JSON type is passed over without a fault; fixed armies are held to a stricter shape. The
 * deployment points of a campaign's worlds are gathered first, because its forces are judged
 * against them.
 */
#include "CatalogueCheck.h"

#include "ModFiles.h"

#include "t2d/utils/Files.h"

#include <filesystem>
#include <fmt/format.h>
#include <set>
#include <vector>

namespace modcheck
{

namespace
{

// The ids of a state's entities that carry a Side: the sides a scenario has.
std::set<int64_t> stateSides(const rapidjson::Value& state)
{
    // The array is flat, an id followed by that entity's components: [7, {"Side": ...}, 9,
    // {"Position": ...}] gives the set {7}. A missing or malformed array gives an empty set, so
    // that any human side is then a fault.
    std::set<int64_t> sides;
    const rapidjson::Value* entities = ModFiles::member(state, "entities");
    if (!entities || !entities->IsArray())
        return sides;
    // Each neighbouring pair is tried and the integer test picks out those that begin with an id.
    // Writing i + 1 < Size() rather than i < Size() - 1 matters for an empty array, where the
    // unsigned subtraction would wrap round.
    for (rapidjson::SizeType i = 0; i + 1 < entities->Size(); ++i)
        if ((*entities)[i].IsInt64() && ModFiles::member((*entities)[i + 1], "Side"))
            sides.insert((*entities)[i].GetInt64());
    return sides;
}

// The "scenarios" of a campaign or scenario pack at path in mod.json, below data/<dir>.
void checkEntries(ModFiles& files, const std::string& path, const rapidjson::Value& list)
{
    const rapidjson::Value* dir = ModFiles::member(list, "dir");
    const rapidjson::Value* scenarios = ModFiles::member(list, "scenarios");
    if (!dir || !dir->IsString() || !scenarios || !scenarios->IsArray())
        return;
    // The folder is joined to the state by plain concatenation, so the slash must come from
    // mod.json: "camp/" and "one/state" give data/camp/one/state.json, while "camp" gives
    // data/campone/state.json. The scenarios are still checked after this fault, with the folder
    // as it was written.
    const std::string folder = dir->GetString();
    if (!folder.empty() && folder.back() != '/')
        files.fault("data/mod.json", path + ".dir", fmt::format("'dir' '{}' must end with '/'", folder));
    for (rapidjson::SizeType i = 0; i < scenarios->Size(); ++i) {
        const std::string entry = fmt::format("{}.scenarios[{}]", path, i);
        const rapidjson::Value* state = ModFiles::member((*scenarios)[i], "state");
        if (!state || !state->IsString())
            continue;
        const std::string file = "data/" + folder + state->GetString() + ".json";
        const rapidjson::Document* document = files.find(file);
        // No document does not mean no file: only a file that is really absent is a fault of
        // mod.json. Either way there is no state to look for sides in.
        if (!document) {
            if (!files.exists(file))
                files.fault("data/mod.json", entry + ".state",
                    fmt::format(
                        "no scenario state '{}' (the entry's 'dir' and 'state' with \".json\")", file));
            continue;
        }
        // The human side is optional, and one that is not an integer is passed over.
        const rapidjson::Value* side = ModFiles::member((*scenarios)[i], "humanside");
        if (side && side->IsInt64()) {
            const std::set<int64_t> sides = stateSides(*document);
            if (!sides.count(side->GetInt64()))
                files.fault("data/mod.json", entry + ".humanside",
                    fmt::format("side {} is no side of {}", side->GetInt64(), file));
        }
    }
}

// The names of the deployment points ("dep") of every scenario world of a campaign.
std::set<std::string> campaignDeploymentPoints(
    ModFiles& files, const std::string& folder, const rapidjson::Value& scenarios)
{
    // One set for the whole campaign: a point counts if any of its worlds has it. A scenario whose
    // state or world gives no document adds nothing, and no fault is recorded here. GetArray needs
    // a real array, which the caller has made sure of.
    std::set<std::string> points;
    for (const rapidjson::Value& scenario : scenarios.GetArray()) {
        const rapidjson::Value* state = ModFiles::member(scenario, "state");
        if (!state || !state->IsString())
            continue;
        const std::string file = "data/" + folder + state->GetString() + ".json";
        const rapidjson::Document* document = files.find(file);
        if (!document)
            continue;
        const rapidjson::Value* world = ModFiles::member(*document, "world");
        // A state that names no world uses world.json, and either name is looked up in the state's
        // own folder: data/camp/one/state.json leads to data/camp/one/world.json.
        const std::string worldName = world && world->IsString() ? world->GetString() : "world.json";
        const rapidjson::Document* worldDocument = files.find(ModFiles::folderOf(file) + worldName);
        const rapidjson::Value* dep = worldDocument ? ModFiles::member(*worldDocument, "dep") : nullptr;
        if (!dep || !dep->IsArray())
            continue;
        for (const rapidjson::Value& point : dep->GetArray())
            if (const rapidjson::Value* name = ModFiles::member(point, "n"); name && name->IsString())
                points.insert(name->GetString());
    }
    return points;
}

// A fixed army a campaign names: its file exists under a plain name, holds an "entities"
// array, and places every unit at a deployment point of one of the campaign's worlds.
void checkFixedArmy(ModFiles& files, const std::string& key, const rapidjson::Value& name,
    const std::set<std::string>& points, const std::string& campaign)
{
    if (!name.IsString()) {
        files.fault("data/mod.json", key, "a fixed-army name must be a string");
        return;
    }
    const std::string army = name.GetString();
    // Tested before the name becomes part of a path, so that only a plain name is ever joined to
    // data/fixedarmies/.
    if (!t2d::utils::isPlainFileName(army)) {
        files.fault(
            "data/mod.json", key, fmt::format("the fixed-army name '{}' is no plain file name", army));
        return;
    }
    const std::string file = "data/fixedarmies/" + army + ".json";
    const rapidjson::Document* document = files.find(file);
    if (!document) {
        if (!files.exists(file))
            files.fault("data/mod.json", key, fmt::format("no fixed army {}", file));
        return;
    }
    // From here on the faults belong to the army's own file and no longer to mod.json, since the
    // name itself has proved good.
    const rapidjson::Value* entities = ModFiles::member(*document, "entities");
    if (!entities || !entities->IsArray()) {
        files.fault(file, "", "a fixed army needs an \"entities\" array");
        return;
    }
    // Every element is asked for a "place", so the index in a fault is the position in the array
    // and not a count of units. A unit without a "place", or with one that is not a string, is no
    // fault.
    for (rapidjson::SizeType i = 0; i < entities->Size(); ++i) {
        const rapidjson::Value* place = ModFiles::member((*entities)[i], "place");
        if (place && place->IsString() && !points.count(place->GetString()))
            files.fault(file, fmt::format("entities[{}].place", i),
                fmt::format(
                    "no deployment point '{}' in the worlds of campaign '{}'", place->GetString(), campaign));
    }
}

// The core force and the optional forces of a campaign at path in mod.json.
void checkCampaignForces(ModFiles& files, const std::string& path, const rapidjson::Value& campaign)
{
    const rapidjson::Value* dir = ModFiles::member(campaign, "dir");
    const rapidjson::Value* scenarios = ModFiles::member(campaign, "scenarios");
    if (!dir || !dir->IsString() || !scenarios || !scenarios->IsArray())
        return;
    const std::string folder = dir->GetString();
    // Gathered once, for the core force and all the optional forces alike. The folder also serves
    // as the campaign's name in their messages.
    const std::set<std::string> points = campaignDeploymentPoints(files, folder, *scenarios);
    // An empty string means that the campaign has no core force. A value of another type is let
    // through on purpose, because checkFixedArmy is what reports a name that is not a string.
    if (const rapidjson::Value* core = ModFiles::member(campaign, "coreForceName");
        core && !(core->IsString() && core->GetStringLength() == 0))
        checkFixedArmy(files, path + ".coreForceName", *core, points, folder);
    for (rapidjson::SizeType i = 0; i < scenarios->Size(); ++i) {
        const rapidjson::Value* forces = ModFiles::member((*scenarios)[i], "optionalForces");
        if (!forces || !forces->IsArray())
            continue;
        for (rapidjson::SizeType k = 0; k < forces->Size(); ++k)
            checkFixedArmy(files, fmt::format("{}.scenarios[{}].optionalForces[{}]", path, i, k),
                (*forces)[k], points, folder);
    }
}

// The windows a campaign opens: its menu, the next campaign's menu and its victory window,
// each a layout the game finds beside data/ ("cs/" or a screen-shape folder "cs_*").
// Checked only where the mod carries its layouts there.
void checkCampaignWindows(ModFiles& files, const std::string& path, const rapidjson::Value& campaign)
{
    // With an error code a root that cannot be opened gives an empty loop instead of an exception,
    // and the function then returns as if the mod had no layouts.
    std::error_code error;
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(files.root(), error))
        if (const std::string name = entry.path().filename().string();
            (name == "cs" || name.starts_with("cs_")) && entry.is_directory(error))
            folders.push_back(entry.path());
    if (folders.empty())
        return;
    for (const char* key : { "window", "nextWindow", "victoryWindow" }) {
        const rapidjson::Value* window = ModFiles::member(campaign, key);
        if (!window || !window->IsString() || window->GetStringLength() == 0)
            continue;
        const std::string name = window->GetString();
        // One folder with the layout is enough: "menu" is found if cs/menu.layout.json or the same
        // file in some cs_* folder exists. A name that is not plain is never looked up and so
        // counts as not found.
        bool found = false;
        if (t2d::utils::isPlainFileName(name))
            for (const std::filesystem::path& folder : folders)
                found = found || std::filesystem::is_regular_file(folder / (name + ".layout.json"), error);
        if (!found)
            files.fault("data/mod.json", path + "." + key,
                fmt::format("no window '{}' (no layout cs/{}.layout.json beside data/)", name, name));
    }
}

void checkModLists(ModFiles& files)
{
    const rapidjson::Document* mod = files.find("data/mod.json");
    if (!mod)
        return;
    for (const char* key : { "campaigns", "scenariopacks" })
        if (const rapidjson::Value* lists = ModFiles::member(*mod, key); lists && lists->IsArray())
            for (rapidjson::SizeType i = 0; i < lists->Size(); ++i) {
                checkEntries(files, fmt::format("{}[{}]", key, i), (*lists)[i]);
                // Scenario packs share the shape of the scenario list but have no forces or
                // windows to check. The key is made a std::string because comparing two const
                // char* would compare addresses and not text.
                if (std::string(key) == "campaigns") {
                    checkCampaignForces(files, fmt::format("{}[{}]", key, i), (*lists)[i]);
                    checkCampaignWindows(files, fmt::format("{}[{}]", key, i), (*lists)[i]);
                }
            }
}

// A data pack offers each scenario of a type as scenarios/<type>/<name>/ with the three files.
void checkDataPacks(ModFiles& files)
{
    // If the list of types is missing or malformed this stays empty, and every type a pack uses is
    // then reported as unknown.
    std::set<std::string> types;
    if (const rapidjson::Document* list = files.find("data/data-packs/scenario-types.json"))
        if (const rapidjson::Value* entries = ModFiles::member(*list, "scenario-types");
            entries && entries->IsArray())
            for (const rapidjson::Value& entry : entries->GetArray())
                if (const rapidjson::Value* dir = ModFiles::member(entry, "dir"); dir && dir->IsString())
                    types.insert(dir->GetString());
    for (const auto& [file, document] : files.documents()) {
        if (!file.starts_with("data/data-packs/") || !file.ends_with("/data-pack.json"))
            continue;
        const std::string folder = ModFiles::folderOf(file);
        const rapidjson::Value* scenarios = ModFiles::member(document, "scenarios");
        if (!scenarios || !scenarios->IsObject())
            continue;
        for (const auto& type : scenarios->GetObject()) {
            const std::string name = type.name.GetString();
            // An unknown type does not end the check: its scenarios are still looked for below, so
            // that one run shows both kinds of fault.
            if (!types.count(name))
                files.fault(file, "scenarios." + name,
                    fmt::format("no scenario type '{}' in data/data-packs/scenario-types.json", name));
            if (!type.value.IsArray())
                continue;
            for (rapidjson::SizeType i = 0; i < type.value.Size(); ++i) {
                const rapidjson::Value* scenario = ModFiles::member(type.value[i], "scenario");
                if (!scenario || !scenario->IsString())
                    continue;
                // The folder keeps its final slash: for a pack at
                // data/data-packs/p/data-pack.json, type "duel" and scenario "hill" give
                // data/data-packs/p/scenarios/duel/hill/. Each of the three files that is absent
                // gets a fault of its own, all under the same key.
                const std::string place = folder + "scenarios/" + name + "/" + scenario->GetString() + "/";
                for (const char* needed : { "main.script", "state.json", "world.json" })
                    if (!files.exists(place + needed))
                        files.fault(file, fmt::format("scenarios.{}[{}].scenario", name, i),
                            fmt::format("no {}{}", place, needed));
            }
        }
    }
}

} // namespace

// The two halves are independent: a mod without a readable mod.json still has its data packs
// checked.
void checkCatalogues(ModFiles& files)
{
    checkModLists(files);
    checkDataPacks(files);
}

} // namespace modcheck
