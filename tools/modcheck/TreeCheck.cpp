/*
 * Takes the parsed documents under data/behaviours/ and treats each top-level member as the root
 * of a tree. checkNode walks a tree depth first through its "children" arrays, building a path
 * such as "root.children[2].type" that tells ModFiles where to place a fault.
 */
#include "TreeCheck.h"

#include "ModFiles.h"
#include "simtypes/NodeType.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace modcheck
{

namespace
{

void checkNode(ModFiles& files, const std::string& file, const rapidjson::Value& node,
    const std::string& path, int depth)
{
    // The game refuses deeper trees itself; the walk only needs to end.
    if (!node.IsObject() || depth > 64)
        return;
    const rapidjson::Value* type = ModFiles::member(node, "type");
    if (type && type->IsString()) {
        const std::string name = type->GetString();
        const auto& names = behaviours::kNodeTypeNames;
        if (name != "COUNT" && std::find(names.begin(), names.end(), name) == names.end())
            files.fault(file, path + ".type",
                fmt::format("unknown node type '{}' (the game reads it as a Priority node)", name));
    }
    // Children are visited even when this node's own type was faulted, so one run can name bad
    // nodes at several levels.
    const rapidjson::Value* children = ModFiles::member(node, "children");
    if (children && children->IsArray())
        for (rapidjson::SizeType k = 0; k < children->Size(); ++k)
            checkNode(files, file, (*children)[k], fmt::format("{}.children[{}]", path, k), depth + 1);
}

} // namespace

void checkBehaviourTrees(ModFiles& files)
{
    for (const auto& [file, document] : files.documents()) {
        if (!file.starts_with("data/behaviours/") || !document.IsObject())
            continue;
        // A member that is not an object ends at checkNode's first test, without a fault.
        for (const auto& member : document.GetObject())
            checkNode(files, file, member.value, member.name.GetString(), 0);
    }
}

} // namespace modcheck
