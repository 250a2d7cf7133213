// The mod's fixed armies ("data/fixedarmies/<name>.json"), read on first request and
// kept for the whole run. A file that does not read is not remembered, so the next
// request tries it again. Built once by the composition root over the blueprint manager.
#pragma once

#include "armies/FixedArmy.h"

#include <map>
#include <memory>
#include <string>

namespace components
{
class BlueprintManager;
}

namespace armies
{

class FixedArmies
{
public:
    // rootDirectory holds "data/" and ends with "/": the executable's directory in the game.
    FixedArmies(components::BlueprintManager& blueprints, std::string rootDirectory);
    FixedArmies(const FixedArmies&) = delete;
    FixedArmies& operator=(const FixedArmies&) = delete;
    ~FixedArmies();

    // The army, or null: for a name that is no plain file name (names come from
    // campaigns in mods that players share), a file that does not parse, or one
    // without an "entities" array.
    const FixedArmy* get(const std::string& name);

private:
    std::unique_ptr<FixedArmy> read(const std::string& name);

    components::BlueprintManager& blueprints_;
    std::string root_;
    std::map<std::string, std::unique_ptr<FixedArmy>, std::less<>> cache_;
};

} // namespace armies
