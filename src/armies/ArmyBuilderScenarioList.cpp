/*
 * Lists the scenario types from one shared JSON file and the scenario folders found on disk in
 * each data pack. The types are loaded once and kept, while the folders are listed anew on each
 * call. The ids that the folder search gives out have the form that the path lookup takes apart
 * again.
 */
#include "armies/ArmyBuilderScenarioList.h"

#include "staticmodel/DataPackList.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/JsonReaders.h"

#include <rapidjson/document.h>
#include <utility>

namespace armies
{

ArmyBuilderScenarioList::ArmyBuilderScenarioList(
    const core::DataPackList& packs, const engine::FileUtils& files)
    : packs_(packs)
    , files_(files)
{
}

void ArmyBuilderScenarioList::getScenarioTypes(std::vector<const ArmyBuilderScenarioType*>& out)
{
    // An empty list counts as not loaded, so a file that gave no types is tried again on the next
    // call.
    if (types_.empty())
        loadScenarioTypes();
    // Each type is its own heap object, so the pointers handed out survive growth of the vector.
    for (const auto& type : types_)
        out.push_back(type.get());
}

// Adds to the list without clearing it: a second direct call would list each type twice.
void ArmyBuilderScenarioList::loadScenarioTypes()
{
    const std::string& dir = packs_.getDirectory();
    if (!t2d::utils::isDirectory(dir))
        return;
    const std::string path = dir + "scenario-types.json";
    rapidjson::Document document;
    if (!t2d::utils::fileExists(files_, path)
        || !t2d::utils::loadJsonFile(files_, document, path, "ArmyBuilderScenarioList")
        || !document.IsObject())
        return;
    auto types = std::as_const(document).FindMember("scenario-types");
    if (types == std::as_const(document).MemberEnd() || !types->value.IsArray())
        return;
    for (const rapidjson::Value& element : types->value.GetArray()) {
        if (!element.IsObject())
            continue;
        auto type = std::make_unique<ArmyBuilderScenarioType>();
        type->dir = t2d::utils::getJsonString(element, "dir");
        type->title = t2d::utils::getJsonString(element, "title");
        type->description = t2d::utils::getJsonString(element, "description");
        // The description may be empty; a type without a folder or a title is left out.
        if (!type->dir.empty() && !type->title.empty())
            types_.push_back(std::move(type));
    }
}

void ArmyBuilderScenarioList::findAllScenarios(std::vector<std::string>& out) const
{
    for (size_t i = 0; i < packs_.size(); ++i) {
        const core::DataPack& pack = *packs_.at(i);
        const std::string folder = pack.directory + "scenarios/";
        if (!t2d::utils::isDirectory(folder))
            continue;
        // Skipping names that start with a dot leaves out "." and ".." as well as hidden folders.
        for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(folder))
            if (entry.isDirectory && !entry.name.empty() && entry.name[0] != '.')
                out.push_back(pack.name + "/" + entry.name);
    }
}

std::string ArmyBuilderScenarioList::getScenarioPath(const std::string& id) const
{
    std::string rest;
    // For a pack named "base", the id "base/attack" gives "base/scenarios/attack/". Nothing here
    // checks that the folder exists.
    const core::DataPack* pack = packs_.findOfScenarioId(id, rest);
    return pack ? pack->name + "/scenarios/" + rest + "/" : std::string();
}

} // namespace armies
