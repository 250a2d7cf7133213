// The weapons of the mod, one file each in "data/weapons/", loaded on first
// request and kept for the whole run as ranged and close-combat specifications.
// A file that fails keeps nothing, so a later request reads it again.
#pragma once

#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/RangedWeaponSpec.h"

#include <memory>
#include <string>
#include <unordered_map>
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

    // files: where "data/weapons/" is looked up.
    explicit WeaponSpecManager(const engine::FileUtils& files);
    ~WeaponSpecManager();
    WeaponSpecManager(const WeaponSpecManager&) = delete;
    WeaponSpecManager& operator=(const WeaponSpecManager&) = delete;

    // Null for "none", for a name that is no plain file name (names come from
    // saved games and the network too), and for a weapon that cannot be built.
    const RangedWeaponSpec* getRangedWeaponSpec(const std::string& name);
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

    const engine::FileUtils& files_;
    std::unordered_map<std::string, std::unique_ptr<RangedWeaponSpec>> ranged_;
    std::unordered_map<std::string, std::unique_ptr<CloseWeaponSpec>> close_;
};

} // namespace staticmodel
