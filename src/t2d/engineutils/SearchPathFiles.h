// File look-ups through the engine's search paths: whether a data file exists,
// JSON files by name, numbered sprite sheets.
#pragma once

#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
}

namespace t2d::utils
{

// Absolute paths are tested directly, relative ones through the search paths.
bool fileExists(const engine::FileUtils& files, const std::string& path);
// As parseJsonFile, for a name resolved through the search paths.
bool loadJsonFile(const engine::FileUtils& files, rapidjson::Document& doc, const std::string& name,
    const std::string& owner);
// Appends name/name<i> for i = out.size(), out.size() + 1, ... while the sheet
// name/name<i>.plist exists.
void findNumberedPlists(engine::FileUtils& files, const std::string& name, std::vector<std::string>& out);

} // namespace t2d::utils
