/*
 * Loads item specifications on first request and caches them by name, so a repeated get returns
 * the same object without reading its file again.
 */
#include "staticmodel/StaticItemSpecManager.h"

#include "staticmodel/ModFile.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/fwd.h>

namespace staticmodel
{

namespace
{

const char* const OWNER = "StaticItemSpecManager";
const char* const STATIC_ITEMS_FOLDER = "data/static-item-specs/";

} // namespace

StaticItemSpecManager::StaticItemSpecManager(const engine::FileUtils& files)
    : files_(files)
{
}

StaticItemSpecManager::~StaticItemSpecManager() = default;

const StaticItemSpec* StaticItemSpecManager::get(const std::string& name)
{
    auto it = specs_.find(name);
    if (it != specs_.end())
        return it->second.get();
    std::unique_ptr<StaticItemSpec> spec;
    if (!readModFile(files_, STATIC_ITEMS_FOLDER, name, OWNER,
            [&](const rapidjson::Value& root) { spec = std::make_unique<StaticItemSpec>(root, name); }))
        return nullptr;
    // Taken before the move empties spec. The map owns the object by pointer, so a rehash does not
    // move it and the result stays usable.
    const StaticItemSpec* result = spec.get();
    specs_.emplace(name, std::move(spec));
    return result;
}

} // namespace staticmodel
