// The weapons of the mod, one file each in "data/weapons/", loaded on first
// request and kept for the whole run as ranged and close-combat specifications.
// A file that fails keeps nothing, so a later request reads it again; names
// from other devices go through getListedRangedWeaponSpec, which reads no file
// outside the folder's listing and none twice.
#pragma once

#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/RangedWeaponSpec.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

class WeaponSpecManager
{
public:
    // The weapon name that stands for no weapon.
    static constexpr const char* NO_WEAPON = "none";
    // Order messages mark a smoke round by this suffix on the weapon's name, so
    // no weapon may have a name ending with it.
    static constexpr const char* SMOKE_SUFFIX = "__s";

    // files: where "data/weapons/" is looked up.
    explicit WeaponSpecManager(const engine::FileUtils& files);
    ~WeaponSpecManager();
    WeaponSpecManager(const WeaponSpecManager&) = delete;
    WeaponSpecManager& operator=(const WeaponSpecManager&) = delete;

    // Null for "none", for a name that is no plain file name (names come from
    // saved games and the network too) or that ends with SMOKE_SUFFIX, and for a
    // weapon that cannot be built.
    const RangedWeaponSpec* getRangedWeaponSpec(const std::string& name);
    // The same for names received from another device: only the weapon files
    // listed in the folder (listed once, on first use) are looked up, and a
    // listed name that gave no ranged weapon is not read again. Quiet about
    // names that are not listed; the caller reports them.
    const RangedWeaponSpec* getListedRangedWeaponSpec(const std::string& name);
    // The same without the messages about a missing "attacks", for callers that
    // may well ask about a close-combat-only weapon.
    const RangedWeaponSpec* getRangedWeaponSpecQuiet(const std::string& name);
    // Reads the file and keeps the weapon when it is valid.
    const RangedWeaponSpec* loadRangedWeaponSpec(const std::string& name, bool quiet);
    // Kept only for weapons marked "closecombat".
    const CloseWeaponSpec* getCloseWeaponSpec(const std::string& name);
    // The names of the weapon files, in the folder's listing order.
    std::vector<std::string> listWeaponNames() const;

private:
    const RangedWeaponSpec* findRangedWeaponSpec(const std::string& name, bool quiet);
    // False, with a warning, for a name that ends with SMOKE_SUFFIX.
    static bool checkNotSmokeName(const std::string& name);

    const engine::FileUtils& files_;
    std::unordered_map<std::string, std::unique_ptr<RangedWeaponSpec>> ranged_;
    std::unordered_map<std::string, std::unique_ptr<CloseWeaponSpec>> close_;
    // The folder's weapon names, once getListedRangedWeaponSpec has been asked.
    std::optional<std::unordered_set<std::string>> listed_;
    // Listed names that gave no ranged weapon.
    std::unordered_set<std::string> listedUnusable_;
};

} // namespace staticmodel
