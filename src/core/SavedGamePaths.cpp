/*
 * Builds the paths of saved games and campaign saves under the Library directory and clears
 * leftover temporary files there. Both kinds go through libraryFolder, which creates the folder
 * before returning it.
 */
#include "core/SavedGamePaths.h"

#include "engine/FileUtils.h"
#include "t2d/utils/Files.h"

namespace core
{

namespace
{

std::string libraryFolder(const char* name)
{
    // Plain joining, so name must end in a slash for a file name to follow directly.
    const std::string folder = t2d::utils::getLibraryDirectory() + name;
    engine::FileUtils::createDirectory(folder);
    return folder;
}

bool exists(const std::string& folder, const std::string& fileName)
{
    // The name is judged before it becomes part of a path that is looked up.
    return t2d::utils::isPlainFileName(fileName) && t2d::utils::isRegularFile(folder + fileName);
}

} // namespace

std::string getSavedGamesDirectory()
{
    return libraryFolder("savedgames/");
}

std::string getSavedGamePath(const std::string& fileName)
{
    return getSavedGamesDirectory() + fileName;
}

bool savedGameExists(const std::string& fileName)
{
    // An empty name returns before the folder is asked for, and so before it is created.
    return !fileName.empty() && exists(getSavedGamesDirectory(), fileName);
}

std::string getCampaignsDirectory()
{
    return libraryFolder("campaigns/");
}

std::string getCampaignSavePath(const std::string& fileName)
{
    return getCampaignsDirectory() + fileName;
}

bool campaignSaveExists(const std::string& fileName)
{
    return !fileName.empty() && exists(getCampaignsDirectory(), fileName);
}

const std::string& getAutosaveFileName()
{
    static const std::string name = "autosave.json";
    return name;
}

size_t removeStaleLibraryTemporaries()
{
    const std::string library = t2d::utils::getLibraryDirectory();
    size_t removed = 0;
    for (const char* folder : { "", "savedgames/", "campaigns/" })
        removed += t2d::utils::removeStaleTemporaries(library + folder);
    return removed;
}

} // namespace core
