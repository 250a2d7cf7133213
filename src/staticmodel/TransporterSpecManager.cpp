#include "staticmodel/TransporterSpecManager.h"

#include "engine/FileUtils.h"
#include "staticmodel/ModFile.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/fwd.h>

namespace staticmodel
{

namespace
{

const char* const TRANSPORTER_OWNER = "TransporterSpecManager";
const char* const TRANSPORTER_FOLDER = "data/transporter-specs/";

} // namespace

TransporterSpecManager::TransporterSpecManager(const engine::FileUtils& files)
{
    for (const std::string& name : t2d::utils::listJsonFileNames(files.getResourceRoot() + TRANSPORTER_FOLDER))
        readModFile(files, TRANSPORTER_FOLDER, name, TRANSPORTER_OWNER, [&](const rapidjson::Value& root) {
            specs_.insert_or_assign(name, TransporterSpec(root, name));
        });
}

const TransporterSpec* TransporterSpecManager::get(const std::string& name) const
{
    // Names come from state files and the network; refusing the unsafe ones keeps the rule of every spec
    // lookup.
    if (!t2d::utils::checkPlainFileName(TRANSPORTER_OWNER, name))
        return nullptr;
    auto it = specs_.find(name);
    return it == specs_.end() ? nullptr : &it->second;
}

} // namespace staticmodel
