// The behaviour trees of the mod, each read from "data/behaviours/<name>.json"
// on its first request and kept, with the names that failed, for the whole
// run. Units' behaviour-tree components point at the trees it hands out.
#pragma once

#include "behaviours/BehaviourTree.h"

#include <map>
#include <memory>
#include <rapidjson/fwd.h>
#include <string>

namespace engine
{
class FileUtils;
}
namespace staticmodel
{
class Mod;
}

namespace behaviours
{

class BehaviourTreeLibrary
{
public:
    static constexpr const char* FOLDER = "data/behaviours/";

    BehaviourTreeLibrary(const engine::FileUtils& files, const staticmodel::Mod& mod);
    BehaviourTreeLibrary(const BehaviourTreeLibrary&) = delete;
    BehaviourTreeLibrary& operator=(const BehaviourTreeLibrary&) = delete;
    ~BehaviourTreeLibrary();

    // The tree of that name; null when its file cannot be read or gives no
    // root node, or the name is not a plain file name. Either answer is kept.
    const BehaviourTree* getTree(const std::string& name);

private:
    // How a node object of a tree file reads.
    enum class NodeCheck { Kept, LeftOut, Malformed };

    std::unique_ptr<BehaviourTree> load(const std::string& name);
    NodeCheck checkNode(const rapidjson::Value& node, std::string& problem) const;

    const engine::FileUtils& files_;
    const staticmodel::Mod& mod_;
    // Null for a name that failed.
    std::map<std::string, std::unique_ptr<BehaviourTree>> cache_;
};

} // namespace behaviours
