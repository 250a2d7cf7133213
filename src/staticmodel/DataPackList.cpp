/*
 * Scans the data pack folder once at construction and keeps a DataPack for each subfolder that has
 * a description file. The previews are read from that description by readPreviews and stored in
 * the pack before it joins the list. Nothing changes packs_ later, so the pointers handed out by
 * at, find and findOfScenarioId hold as long as the list lives.
 */
#include "staticmodel/DataPackList.h"

#include "engine/FileUtils.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/JsonReaders.h"

#include <rapidjson/document.h>

namespace core
{

namespace
{

// The caller must pass an object, since GetObject requires one. Its member names are the scenario
// types, each with an array of scenarios.
void readPreviews(const rapidjson::Value& scenarios, DataPack& pack)
{
    for (const auto& type : scenarios.GetObject()) {
        if (!type.value.IsArray())
            continue;
        for (const rapidjson::Value& element : type.value.GetArray()) {
            if (!element.IsObject())
                continue;
            // A missing, empty or non-text "scenario" or "preview" adds nothing.
            std::string scenario = t2d::utils::getJsonString(element, "scenario");
            std::string preview = t2d::utils::getJsonString(element, "preview");
            // For type "small" and scenario "river" the key is "small/river". If a pair occurs
            // twice, the later preview replaces the earlier one.
            if (!scenario.empty() && !preview.empty())
                pack.previews[std::string(type.name.GetString()) + "/" + scenario] = preview;
        }
    }
}

} // namespace

DataPackList::DataPackList(const engine::FileUtils& files)
    : directory_(files.getResourceRoot() + "data/data-packs/")
{
    for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(directory_)) {
        // The test for a leading dot leaves out "." and ".." as well as hidden folders.
        if (!entry.isDirectory || entry.name.empty() || entry.name[0] == '.')
            continue;
        const std::string path = directory_ + entry.name + "/data-pack.json";
        // Without a description file the folder is no pack at all, unlike one whose file exists
        // but fails to load.
        if (!t2d::utils::fileExists(files, path))
            continue;
        DataPack pack { entry.name, directory_ + entry.name + "/", {} };
        // A description that does not load still leaves the pack, without previews.
        rapidjson::Document description;
        if (t2d::utils::loadJsonFile(files, description, path, "DataPackList") && description.IsObject()) {
            const rapidjson::Value& root = description;
            auto scenarios = root.FindMember("scenarios");
            if (scenarios != root.MemberEnd() && scenarios->value.IsObject())
                readPreviews(scenarios->value, pack);
        }
        packs_.push_back(std::move(pack));
    }
}

const DataPack* DataPackList::at(size_t index) const
{
    return index < packs_.size() ? &packs_[index] : nullptr;
}

const DataPack* DataPackList::find(const std::string& name) const
{
    for (const DataPack& pack : packs_)
        if (pack.name == name)
            return &pack;
    return nullptr;
}

const DataPack* DataPackList::findOfScenarioId(const std::string& id, std::string& rest) const
{
    size_t slash = id.find('/');
    if (slash == std::string::npos)
        return nullptr;
    // Splits at the first "/": "north/hills/a" looks up "north" and leaves "hills/a" in rest. rest
    // is written even if no pack has that name, but stays untouched when the id has no "/".
    rest = id.substr(slash + 1);
    return find(id.substr(0, slash));
}

} // namespace core
