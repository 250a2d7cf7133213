// The blueprints of the mod, loaded from "data/blueprints/" (units and
// objects), its "weapon-spawn/" folder (what weapons create) and its
// "variants/" folder (leader, artillery and other forms of other blueprints) on
// first use, with inheritance resolved. Every blueprint, and every name that
// was not found, is kept for the rest of the run.
#pragma once

#include "components/Blueprint.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace state
{
class EntityFactory;
}

namespace components
{

class BlueprintManager
{
public:
    // Where a lookup searches.
    enum SearchMode : int {
        // "data/blueprints/", then "data/blueprints/variants/".
        kMainThenVariants = 0,
        // "data/blueprints/weapon-spawn/" only.
        kWeaponSpawnOnly = 1,
        // "data/blueprints/", then "weapon-spawn/", then "variants/".
        kAllFolders = 2,
    };

    // Bases deeper than this are not followed.
    static constexpr int kRecursionLimit = 10;

    // rootDirectory holds "data/" and ends with "/": the executable's directory in the game.
    BlueprintManager(state::EntityFactory& entityFactory, std::string rootDirectory);
    explicit BlueprintManager(state::EntityFactory& entityFactory);
    BlueprintManager(const BlueprintManager&) = delete;
    BlueprintManager& operator=(const BlueprintManager&) = delete;
    ~BlueprintManager();

    // Searches every folder. Null when there is no such blueprint; warnIfMissing logs it.
    const Blueprint* get(const std::string& name, bool warnIfMissing);
    const Blueprint* getInDirectory(const std::string& name, bool warnIfMissing, SearchMode mode);
    // Appends the names of the variants derived (within eight bases) from the blueprint.
    void getVariants(const Blueprint& blueprint, std::vector<std::string>& out);

private:
    const Blueprint* load(const std::string& name, int depth, bool warnIfMissing, SearchMode mode);
    bool fileExists(const std::string& relativePath) const;
    void listVariants();

    state::EntityFactory& entityFactory_;
    std::string root_;
    // Null for a name that was looked for and not found. Only ever looked up by
    // name, never walked, so its order cannot reach the simulation.
    std::unordered_map<std::string, std::unique_ptr<Blueprint>> cache_;
    // Blueprints handed out that lost their cache entry to a deeper load of the
    // same name (a blueprint derived from itself); kept as long as the cache.
    std::vector<std::unique_ptr<Blueprint>> uncached_;
    std::vector<std::string> variantNames_;
};

} // namespace components
