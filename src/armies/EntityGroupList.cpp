/*
 * Finds an entity group by name, loading it on the first request and answering from memory
 * afterwards. A name passes the failed set, the cache and the path check before the shared builder
 * reads its file, and a new group gets its total before it is stored.
 */
#include "armies/EntityGroupList.h"

#include "armies/ArmyDataPaths.h"
#include "armies/EntityGroupBuilder.h"
#include "t2d/utils/NestedJsonReader.h"
#include "t2d/utils/logger.h"

namespace armies
{

EntityGroupList::EntityGroupList(
    components::BlueprintManager& blueprints, EntityGroupBuilder& builder, std::string rootDirectory)
    : blueprints_(blueprints)
    , builder_(builder)
    , root_(std::move(rootDirectory))
{
}

EntityGroupList::~EntityGroupList() = default;

const EntityGroup* EntityGroupList::refuse(const std::string& name)
{
    failed_.insert(name);
    return nullptr;
}

const EntityGroup* EntityGroupList::get(const std::string& name)
{
    if (failed_.count(name))
        return nullptr;
    if (auto found = cache_.find(name); found != cache_.end())
        return found->second.get();
    // Names come from specifications that players download: only folders below the groups' own.
    if (!isPlainDataPath(name)) {
        logger_log(3, "EntityGroupList: refused the entity group name '%s': not a plain relative path",
            name.c_str());
        return refuse(name);
    }

    builder_.setName(name);
    t2d::utils::NestedJsonReader reader;
    const bool read = reader.readFile(root_ + "data/entitygroups/" + name + ".json", &builder_);
    // Taken before the reset, which would destroy it. The reset follows failed reads too, so
    // nothing of this file leaks into the next.
    std::unique_ptr<EntityGroup> group = read ? builder_.take() : nullptr;
    builder_.reset();
    if (!read) {
        logger_log(3, "Reading EntityGroup '%s' failed", name.c_str());
        return refuse(name);
    }
    if (!group) {
        logger_log(3, "Reading EntityGroup '%s' produced null", name.c_str());
        return refuse(name);
    }
    group->computeTotal(blueprints_);
    // Fetched before the move empties group; the object itself stays at the same address, so
    // callers may keep the pointer while the list lives.
    const EntityGroup* result = group.get();
    cache_.emplace(name, std::move(group));
    return result;
}

} // namespace armies
