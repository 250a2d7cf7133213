#include "behaviours/BehaviourTreeLibrary.h"

#include "behaviours/NodeType.h"
#include "staticmodel/EnumNames.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace behaviours
{

namespace
{

constexpr const char* OWNER = "BehaviourTreeLibrary";

struct NodeMember {
    NodeType type;
    const char* key;
    bool required;
    // Else a string.
    bool isBool;
};

// The members that a node of each type reads; any other member is passed over.
constexpr NodeMember kNodeMembers[] = {
    { NodeType::Sequence, "ignoreChildSequenceFailure", false, true },
    { NodeType::HaveOrder, "order", true, false },
    { NodeType::AttackingWithTurret, "turret", true, true },
    { NodeType::PathMove, "minesweeper", false, true },
    { NodeType::Morph, "unformed", false, true },
    { NodeType::AdvanceOrRecoil, "recoil", false, true },
    { NodeType::GoUnformed, "acceptDisrupted", false, true },
    { NodeType::Script, "command", true, false },
    { NodeType::RemoveByAir, "airSupport", false, true },
    { NodeType::DoorOpenClose, "open", true, true },
};

} // namespace

BehaviourTreeLibrary::BehaviourTreeLibrary(const engine::FileUtils& files, const staticmodel::Mod& mod)
    : files_(files)
    , mod_(mod)
{
}

BehaviourTreeLibrary::~BehaviourTreeLibrary() = default;

const BehaviourTree* BehaviourTreeLibrary::getTree(const std::string& name)
{
    auto cached = cache_.find(name);
    if (cached != cache_.end())
        return cached->second.get();
    // Names come from states, saved games and the network: only a plain file
    // name inside the behaviours folder reaches a path.
    std::unique_ptr<BehaviourTree> tree = t2d::utils::checkPlainFileName(OWNER, name) ? load(name) : nullptr;
    return cache_.emplace(name, std::move(tree)).first->second.get();
}

std::unique_ptr<BehaviourTree> BehaviourTreeLibrary::load(const std::string& name)
{
    rapidjson::Document document;
    if (!t2d::utils::loadJsonFile(files_, document, std::string(FOLDER) + name + ".json", OWNER))
        return nullptr;
    if (!document.IsObject()) {
        logger_log(3, "%s: Refused behaviour tree '%s': not an object", OWNER, name.c_str());
        return nullptr;
    }
    std::string problem;
    NodeCheck root = NodeCheck::Malformed;
    if (!document.HasMember("root"))
        // The file is the root node itself; an "arrival" member is then one of its own.
        root = checkNode(document, problem);
    else {
        root = checkNode(document["root"], problem);
        if (root == NodeCheck::Kept && document.HasMember("arrival")
            && checkNode(document["arrival"], problem) == NodeCheck::Malformed)
            root = NodeCheck::Malformed;
    }
    if (root == NodeCheck::Malformed) {
        // A tree that is half there would leave units without the behaviour they need.
        logger_log(3, "%s: Refused behaviour tree '%s': %s", OWNER, name.c_str(), problem.c_str());
        return nullptr;
    }
    if (root == NodeCheck::LeftOut)
        return nullptr;
    return std::make_unique<BehaviourTree>(name);
}

BehaviourTreeLibrary::NodeCheck BehaviourTreeLibrary::checkNode(
    const rapidjson::Value& node, std::string& problem) const
{
    if (!node.IsObject()) {
        problem = "a node is not an object";
        return NodeCheck::Malformed;
    }
    if (!node.HasMember("type") || !node["type"].IsString()) {
        problem = "a node has no type name";
        return NodeCheck::Malformed;
    }
    const rapidjson::Value& typeValue = node["type"];
    const std::string typeName(typeValue.GetString(), typeValue.GetStringLength());
    if (typeName == "COUNT") {
        // Left out with its children.
        logger_log(3, "%s: unrecognised node type %d", OWNER, static_cast<int>(NodeType::COUNT));
        return NodeCheck::LeftOut;
    }
    // A name that is no node type gives a priority selector.
    NodeType type = NodeType::Priority;
    staticmodel::findEnumValue(kNodeTypeNames, typeName, type);

    for (const NodeMember& member : kNodeMembers) {
        if (member.type != type)
            continue;
        if (!node.HasMember(member.key)) {
            if (!member.required)
                continue;
        } else if (member.isBool ? node[member.key].IsBool() : node[member.key].IsString())
            continue;
        problem = "a " + nodeTypeName(type) + " node needs "
            + (member.isBool ? "a true or false '" : "a text '") + member.key + "'";
        return NodeCheck::Malformed;
    }
    if (type == NodeType::GoDisrupted && !mod_.unitsBecomeDisrupted())
        logger_log(
            3, "Found a BehaviourTree with a GoDisrupted node, but unitsBecomeDisrupted is set to false.");

    if (!node.HasMember("children"))
        return NodeCheck::Kept;
    const rapidjson::Value& children = node["children"];
    if (!children.IsArray()) {
        problem = "the children of a " + nodeTypeName(type) + " node are not an array";
        return NodeCheck::Malformed;
    }
    for (const rapidjson::Value& child : children.GetArray())
        // Elements that are not objects are passed over.
        if (child.IsObject() && checkNode(child, problem) == NodeCheck::Malformed)
            return NodeCheck::Malformed;
    return NodeCheck::Kept;
}

} // namespace behaviours
