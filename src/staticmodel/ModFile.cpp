/*
 * Turns a name into a parsed JSON document and lends it to the caller's builder, giving up with
 * false at the first step that fails.
 */
#include "staticmodel/ModFile.h"

#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

bool readModFile(const engine::FileUtils& files, const std::string& folder, const std::string& name,
    const std::string& owner, const std::function<void(const rapidjson::Value& root)>& build)
{
    if (!t2d::utils::checkPlainFileName(owner, name))
        return false;
    const std::string path = folder + name + ".json";
    rapidjson::Document document;
    if (!t2d::utils::loadJsonFile(files, document, path, owner))
        return false;
    // The document is local, so whatever build keeps must be copied out of it before this call
    // returns.
    return tryReadModData(path, [&] { build(document); });
}

} // namespace staticmodel
