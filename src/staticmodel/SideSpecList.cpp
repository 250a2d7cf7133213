/*
 * Loads side files on demand and keeps each good one under its code. The constructor fills the map
 * by calling get for every side file it finds, so start-up and later requests pass the same
 * checks. Failures are not stored, which is why a repeated request reads the file again.
 */
#include "staticmodel/SideSpecList.h"

#include "engine/FileUtils.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const SIDES_FOLDER = "data/sides/";
const char* const EXTENSION = ".json";

} // namespace

SideSpecList::SideSpecList(const engine::FileUtils& files)
    : files_(files)
{
    const std::string extension = EXTENSION;
    // The listing takes the path with the resource root in front, whereas get passes the path
    // without it to loadJsonFile.
    for (const t2d::utils::DirectoryEntry& entry :
        t2d::utils::listDirectory(files.getResourceRoot() + SIDES_FOLDER)) {
        // The name "blue.json" asks for code "blue". The result is ignored, so one file that is
        // refused does not stop the others.
        if (t2d::utils::endsWith(entry.name, extension))
            get(entry.name.substr(0, entry.name.size() - extension.size()));
    }
}

const SideSpec* SideSpecList::get(const std::string& code)
{
    auto it = specs_.find(code);
    if (it != specs_.end())
        return it->second.get();
    // Codes come from saved games and the network as well as from the mod.
    if (!t2d::utils::isPlainFileName(code)) {
        logger_log(3, "SideSpecList: invalid side code '%s'", code.c_str());
        return nullptr;
    }

    rapidjson::Document doc;
    if (!t2d::utils::loadJsonFile(files_, doc, SIDES_FOLDER + code + EXTENSION, "SideSpecList"))
        return nullptr;
    std::string fileCode = t2d::utils::getJsonString(doc, "code");
    // The code inside the file must equal the requested one exactly, or the map would hold a
    // specification under a code it does not carry.
    if (fileCode != code) {
        logger_log(3, "side spec code mismatch '%s' '%s'", code.c_str(), fileCode.c_str());
        return nullptr;
    }
    auto spec = std::make_unique<SideSpec>(code, t2d::utils::getJsonString(doc, "displayName"),
        t2d::utils::getJsonString(doc, "collective"), t2d::utils::getJsonString(doc, "fallbackCode"));
    if (doc.HasMember("colour")) {
        const rapidjson::Value& colour = doc["colour"];
        const auto channel = [&](rapidjson::SizeType i) {
            return colour[i].IsInt() && colour[i].GetInt() >= 0 && colour[i].GetInt() <= 255;
        };
        // The order matters: channel indexes colour, which is valid only once it is known to be an
        // array of three. A channel of 256 or 12.5 fails the test, and the side is then kept with
        // its white default.
        if (colour.IsArray() && colour.Size() == 3 && channel(0) && channel(1) && channel(2))
            spec->setColour({ static_cast<unsigned char>(colour[0].GetInt()),
                static_cast<unsigned char>(colour[1].GetInt()), static_cast<unsigned char>(colour[2].GetInt()) });
        else
            logger_log(3, "SideSpecList: side '%s': 'colour' must be three numbers from 0 to 255", code.c_str());
    }
    // The pointer is taken before the move, which leaves spec null; the object itself does not
    // move, so the pointer stays good.
    const SideSpec* result = spec.get();
    specs_.emplace(code, std::move(spec));
    return result;
}

const SideSpec* SideSpecList::findByDisplayName(const std::string& name) const
{
    // The loop runs on after a match and the map is sorted by code: if "a" and "b" share a name,
    // "b" is returned. Only codes loaded so far are searched, so a later get can change the
    // answer.
    const SideSpec* found = nullptr;
    for (const auto& [code, spec] : specs_)
        if (spec->getDisplayName() == name)
            found = spec.get();
    return found;
}

} // namespace staticmodel
