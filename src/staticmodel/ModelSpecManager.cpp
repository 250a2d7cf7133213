/*
 * Hands out model specifications by name and caches those that were accepted. A request goes from
 * the map to the file, then to the comparison with the models already kept, and is stored only
 * after passing all of them. Failures are not remembered, so a refused name is read again each
 * time. The existence test looks only at the name and the file, so it can be true for a model that
 * get refuses.
 */
#include "staticmodel/ModelSpecManager.h"

#include "engine/FileUtils.h"
#include "staticmodel/ModFile.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <rapidjson/fwd.h>

namespace staticmodel
{

namespace
{

const char* const OWNER = "ModelSpecManager";
const char* const MODELS_FOLDER = "data/models/";

} // namespace

ModelSpecManager::ModelSpecManager(const engine::FileUtils& files, const art::ArtInfo& artInfo)
    : files_(files)
    , artInfo_(artInfo)
{
}

ModelSpecManager::~ModelSpecManager() = default;

const ModelSpec* ModelSpecManager::get(const std::string& name)
{
    auto it = specs_.find(name);
    if (it != specs_.end())
        return it->second.get();
    // Filled from inside the callback, so it may be used only once readModFile has returned true.
    std::unique_ptr<ModelSpec> spec;
    if (!readModFile(files_, MODELS_FOLDER, name, OWNER,
            [&](const rapidjson::Value& root) { spec = std::make_unique<ModelSpec>(root, name, artInfo_); }))
        return nullptr;

    bool clash = false;
    for (const auto& [keptName, kept] : specs_) {
        if (kept->getBaseTextureName() != spec->getBaseTextureName())
            continue;
        logger_log(3,
            "ModelSpecs '%s' and '%s' have the same base texture name: '%s'. Each ModelSpec needs to have a "
            "different base texture name.",
            name.c_str(), keptName.c_str(), spec->getBaseTextureName().c_str());
        clash = true;
    }
    if (clash)
        return nullptr;
    // Taken before the move empties spec. The map holds the object through a pointer, so this
    // address stays valid as more models are added.
    const ModelSpec* result = spec.get();
    specs_.emplace(name, std::move(spec));
    return result;
}

bool ModelSpecManager::exists(const std::string& name) const
{
    return t2d::utils::checkPlainFileName(OWNER, name)
        && t2d::utils::fileExists(files_, files_.getResourceRoot() + MODELS_FOLDER + name + ".json");
}

} // namespace staticmodel
