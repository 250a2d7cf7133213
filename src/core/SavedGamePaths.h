// Where saved games and campaign histories live in the Library directory, and the
// name of the autosave. The folders are made on every ask, so a player who removed
// them loses nothing but the old files.
#pragma once

#include <cstddef>
#include <string>

namespace core
{

// Library directory + "savedgames/".
std::string getSavedGamesDirectory();
// The saved-games directory followed directly by the name.
std::string getSavedGamePath(const std::string& fileName);
// False for an empty name and for one that is not a plain file name (a name from a
// script, a window or the network must not reach another folder).
bool savedGameExists(const std::string& fileName);

// Library directory + "campaigns/".
std::string getCampaignsDirectory();
std::string getCampaignSavePath(const std::string& fileName);
bool campaignSaveExists(const std::string& fileName);

// "autosave.json".
const std::string& getAutosaveFileName();

// Removes the temporary files a run killed while rewriting a file left in every Library folder
// files are rewritten in (the Library itself, saved games, campaigns); the count removed. Folders
// that are not there are not made.
size_t removeStaleLibraryTemporaries();

} // namespace core
