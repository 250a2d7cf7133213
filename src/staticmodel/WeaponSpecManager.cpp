/*
 * Loads weapon files on demand and caches them by name in two maps, one for ranged and one for
 * close-combat specifications. A lookup tries the cache, then checks the name, reads the file and
 * tests the built object; only one that passes is kept, so a plain lookup that failed reads the
 * file again next time. getListedRangedWeaponSpec puts the folder's list of names in front and
 * remembers the failures. The returned pointers refer to objects the maps own.
 */
#include "staticmodel/WeaponSpecManager.h"

#include "engine/FileUtils.h"
#include "staticmodel/ModFile.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const WEAPON_OWNER = "WeaponSpecManager";
const char* const WEAPON_FOLDER = "data/weapons/";

} // namespace

WeaponSpecManager::WeaponSpecManager(const engine::FileUtils& files)
    : files_(files)
{
}

WeaponSpecManager::~WeaponSpecManager() = default;

const RangedWeaponSpec* WeaponSpecManager::getRangedWeaponSpec(const std::string& name)
{
    return findRangedWeaponSpec(name, false);
}

const RangedWeaponSpec* WeaponSpecManager::getRangedWeaponSpecQuiet(const std::string& name)
{
    // Quiet matters only when the weapon is first loaded; a cached one is returned the same way by
    // both getters.
    return findRangedWeaponSpec(name, true);
}

const RangedWeaponSpec* WeaponSpecManager::getListedRangedWeaponSpec(const std::string& name)
{
    // The folder is listed once, on the first call, so a file added later is not found through
    // this method.
    if (!listed_) {
        const std::vector<std::string> names = listWeaponNames();
        listed_.emplace(names.begin(), names.end());
    }
    // Names without a file, and listed ones that failed before, end here without another read or
    // log line.
    if (!listed_->contains(name) || listedUnusable_.contains(name))
        return nullptr;
    const RangedWeaponSpec* spec = getRangedWeaponSpec(name);
    if (!spec)
        listedUnusable_.insert(name);
    return spec;
}

bool WeaponSpecManager::checkNotSmokeName(const std::string& name)
{
    // Tested before any read, so a file whose own name carries the suffix cannot be loaded through
    // either loader.
    if (!name.ends_with(SMOKE_SUFFIX))
        return true;
    logger_log(3, "%s: refused the name '%s': the suffix '%s' marks smoke rounds", WEAPON_OWNER, name.c_str(),
        SMOKE_SUFFIX);
    return false;
}

const RangedWeaponSpec* WeaponSpecManager::findRangedWeaponSpec(const std::string& name, bool quiet)
{
    // Naming no weapon is an ordinary case: null, with no log line and no file access.
    if (name == NO_WEAPON)
        return nullptr;
    auto it = ranged_.find(name);
    return it != ranged_.end() ? it->second.get() : loadRangedWeaponSpec(name, quiet);
}

const RangedWeaponSpec* WeaponSpecManager::loadRangedWeaponSpec(const std::string& name, bool quiet)
{
    if (!checkNotSmokeName(name))
        return nullptr;
    std::unique_ptr<RangedWeaponSpec> spec;
    // The callback only fills spec; quiet goes to the specification's constructor, not to the file
    // reading or the name check.
    if (!readModFile(files_, WEAPON_FOLDER, name, WEAPON_OWNER, [&](const rapidjson::Value& root) {
            spec = std::make_unique<RangedWeaponSpec>(root, name, quiet);
        }))
        return nullptr;
    // A file can read well and still describe no valid ranged weapon; the object is then dropped,
    // not cached.
    if (!spec->isValid())
        return nullptr;
    // Fetched before the move, which leaves spec empty.
    const RangedWeaponSpec* result = spec.get();
    ranged_[name] = std::move(spec);
    return result;
}

const CloseWeaponSpec* WeaponSpecManager::getCloseWeaponSpec(const std::string& name)
{
    if (name == NO_WEAPON)
        return nullptr;
    auto it = close_.find(name);
    if (it != close_.end())
        return it->second.get();
    if (!checkNotSmokeName(name))
        return nullptr;
    std::unique_ptr<CloseWeaponSpec> spec;
    if (!readModFile(files_, WEAPON_FOLDER, name, WEAPON_OWNER, [&](const rapidjson::Value& root) {
            // The button image and display name are read here because the document is only at hand
            // inside the callback.
            spec = std::make_unique<CloseWeaponSpec>(root, name, optionalString(root, "buttonimage", "", ""),
                optionalString(root, "displayname", "", ""));
        }))
        return nullptr;
    // A weapon that is not for close combat gives null and is not cached, so asking again reads
    // its file again.
    if (!spec->isCloseCombat())
        return nullptr;
    const CloseWeaponSpec* result = spec.get();
    close_[name] = std::move(spec);
    return result;
}

std::vector<std::string> WeaponSpecManager::listWeaponNames() const
{
    // A listed name may still give null from the getters, which apply the suffix and validity
    // checks.
    return t2d::utils::listJsonFileNames(files_.getResourceRoot() + WEAPON_FOLDER);
}

} // namespace staticmodel
