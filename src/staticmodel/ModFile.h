// Reading one of the mod's JSON tables through the engine's file look-up, with the structure
// checks of ModDataError: the specification managers load their files by name through it.
#pragma once

#include <functional>
#include <rapidjson/fwd.h>
#include <string>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

// Loads folder + name + ".json" (the loader logs a missing or broken file) and runs
// build on its document as tryReadModData does. A name that is no plain file name
// is refused with a warning and loads nothing: names reach here from saved games
// and the network. False when nothing was built.
bool readModFile(const engine::FileUtils& files, const std::string& folder, const std::string& name,
    const std::string& owner, const std::function<void(const rapidjson::Value& root)>& build);

} // namespace staticmodel
