/*
 * Finds playable scenario folders on disk and maps ids of the form "pack/scenario" back to their
 * folders. It stores nothing but a reference to the DataPackList, which must therefore outlive it,
 * and each search reads the disk again.
 */
#include "staticmodel/DataPackScenarioList.h"

#include "staticmodel/DataPackList.h"
#include "t2d/utils/Files.h"

#include <algorithm>
#include <array>

namespace core
{

namespace
{

bool isPlayable(const std::string& folder)
{
    static constexpr std::array<const char*, 3> kRequired = { "main.script", "state.json", "world.json" };
    std::vector<std::string> files;
    for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(folder))
        if (!entry.isDirectory)
            files.push_back(entry.name);
    // The names must match exactly, case included, and a directory called "state.json" does not
    // count because the loop above collects files alone.
    return std::all_of(kRequired.begin(), kRequired.end(),
        [&](const char* name) { return std::find(files.begin(), files.end(), name) != files.end(); });
}

} // namespace

DataPackScenarioList::DataPackScenarioList(const DataPackList& packs)
    : packs_(packs)
{
}

void DataPackScenarioList::findScenarios(std::vector<std::string>& out, const std::string& type) const
{
    for (size_t i = 0; i < packs_.size(); ++i) {
        const DataPack& pack = *packs_.at(i);
        const std::string folder = pack.directory + "scenarios/" + type + "/";
        // A pack need not offer scenarios of this type.
        if (!t2d::utils::isDirectory(folder))
            continue;
        for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(folder))
            if (entry.isDirectory && !entry.name.empty() && entry.name[0] != '.'
                && isPlayable(folder + entry.name + "/"))
                out.push_back(pack.name + "/" + entry.name);
    }
    std::sort(out.begin(), out.end());
}

std::string DataPackScenarioList::getScenarioDirectory(const std::string& id, const std::string& type) const
{
    std::string rest;
    const DataPack* pack = packs_.findOfScenarioId(id, rest);
    // Id "north/river" with type "small" gives the pack's folder plus "scenarios/small/river/".
    // Whether that folder exists or is playable is not checked.
    return pack ? pack->directory + "scenarios/" + type + "/" + rest + "/" : std::string();
}

const DataPack* DataPackScenarioList::findPack(const std::string& id) const
{
    std::string rest;
    return packs_.findOfScenarioId(id, rest);
}

} // namespace core
