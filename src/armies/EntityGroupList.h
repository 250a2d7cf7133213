// The entity groups of the mod ("data/entitygroups/<name>.json"), read on first
// request through the one armies::EntityGroupBuilder and kept for the whole run;
// a group that fails is reported once and refused afterwards. Built by the
// composition root.
#pragma once

#include "armies/EntityGroup.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace components
{
class BlueprintManager;
}

namespace armies
{

class EntityGroupBuilder;

class EntityGroupList
{
public:
    // rootDirectory holds "data/" and ends with "/": the executable's directory in the game.
    EntityGroupList(
        components::BlueprintManager& blueprints, EntityGroupBuilder& builder, std::string rootDirectory);
    EntityGroupList(const EntityGroupList&) = delete;
    EntityGroupList& operator=(const EntityGroupList&) = delete;
    ~EntityGroupList();

    // The group, or null. Names may hold folders ("ww2/rifles") made of plain names;
    // others are refused with a warning, as are files that do not read.
    const EntityGroup* get(const std::string& name);
    // Whether the name was refused or its file failed.
    bool hasFailed(const std::string& name) const { return failed_.count(name) != 0; }

private:
    const EntityGroup* refuse(const std::string& name);

    components::BlueprintManager& blueprints_;
    EntityGroupBuilder& builder_;
    std::string root_;
    std::map<std::string, std::unique_ptr<EntityGroup>, std::less<>> cache_;
    std::set<std::string, std::less<>> failed_;
};

} // namespace armies
