/*
 * Answers file questions through the engine's FileUtils, turning a name into a full path before
 * JSON parsing and probing numbered sheets one by one.
 */
#include "t2d/engineutils/SearchPathFiles.h"

#include "engine/FileUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

namespace t2d::utils
{

bool fileExists(const engine::FileUtils& files, const std::string& path)
{
    return files.isFileExist(path);
}

bool loadJsonFile(const engine::FileUtils& files, rapidjson::Document& doc, const std::string& name,
    const std::string& owner)
{
    std::string fullPath = files.fullPathForFilename(name);
    if (fullPath.empty()) {
        logger_log(3, "%s: cannot find '%s' (no full path)", owner.c_str(), name.c_str());
        return false;
    }
    return parseJsonFile(doc, fullPath, owner);
}

void findNumberedPlists(engine::FileUtils& files, const std::string& name, std::vector<std::string>& out)
{
    // Missing parts end the search; they are not worth a warning.
    bool notify = files.isPopupNotify();
    // The flag belongs to the shared FileUtils object, so the caller's value is put back after the
    // loop.
    files.setPopupNotify(false);
    for (;;) {
        // The size of out is also the counter: for name "a" with two entries present, a/a2.plist
        // is tried next.
        std::string entry = name + "/" + name + std::to_string(out.size());
        if (!files.isFileExist(entry + ".plist"))
            break;
        out.push_back(entry);
    }
    files.setPopupNotify(notify);
}

} // namespace t2d::utils
