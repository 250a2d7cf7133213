// The behaviour trees of the mod, each read from "data/behaviours/<name>.json"
// on its first request, built once and kept, with the names that failed, for
// the whole run. Units' behaviour-tree components point at the trees it hands
// out; the behaviour-tree system asks it which event types any tree hears.
//
// A tree file is refused whole (with a warning naming the file and what is
// wrong) rather than built in part: a node without a type, a required member
// missing, a flag that is not true or false, children that are not an array,
// nesting deeper than 64 levels. A type or order name that names nothing is
// read with a warning as a priority selector or a condition on move orders.
#pragma once

#include "behaviours/TreeFiles.h"
#include "simtypes/BehaviourNode.h"
#include "simtypes/BehaviourTree.h"
#include "simtypes/BehaviourTreeSource.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <rapidjson/fwd.h>
#include <set>
#include <string>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace core
{
class PlayerManager;
}
namespace gamerules
{
class Die;
}
namespace logic
{
class CombatInfo;
}
namespace replay
{
class GameLogWriter;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
class ReplayRecords;
class Spawner;
} // namespace state
namespace staticmodel
{
class Mod;
class WeaponSpecManager;
} // namespace staticmodel

namespace behaviours
{

class BehaviourTreeLibrary : public BehaviourTreeSource
{
public:
    static constexpr const char* FOLDER = "data/behaviours/";
    // Deeper trees are refused: the build recurses once per level.
    static constexpr int kMaxDepth = 64;
    // Larger trees are refused: every unit walks its tree for each decision, so a tree of a million
    // nodes stalls the computer player (the sample trees have a few dozen).
    static constexpr int kMaxNodes = 4096;

    // The optional members of a node object, read with their defaults.
    struct NodeOptions {
        bool ignoreChildSequenceFailure = false;
        bool turret = false;
        bool minesweeper = false;
        bool unformed = false;
        bool recoil = true;
        bool acceptDisrupted = false;
        bool airSupport = false;
        bool open = false;
        std::string command;
    };
    // Builds the node of an action type from its id and its members.
    using NodeBuilder = std::function<std::unique_ptr<BehaviourNode>(int32_t id, const NodeOptions& options)>;

    BehaviourTreeLibrary(const TreeFiles& files, components::BlueprintManager& blueprints,
        state::ReplayRecords& replay, const staticmodel::Mod& mod, scripting::EventManager& events,
        staticmodel::WeaponSpecManager& weaponSpecs, state::EntityManager& entities,
        logic::CombatInfo& combatInfo, state::Spawner& spawner, gamerules::Die& die,
        replay::GameLogWriter& gameLog);
    BehaviourTreeLibrary(const BehaviourTreeLibrary&) = delete;
    BehaviourTreeLibrary& operator=(const BehaviourTreeLibrary&) = delete;
    ~BehaviourTreeLibrary();

    // The nodes of trees loaded afterwards get it.
    void setPlayerManager(core::PlayerManager* players) { players_ = players; }

    // The tree of that name; null when its file cannot be read, is refused or
    // gives no root node, or the name is not a plain file name. Either answer
    // is kept.
    const BehaviourTree* getTree(const std::string& name) override;
    // Some loaded tree listens to the event type.
    bool listensTo(int32_t eventType) const { return eventTypes_.count(eventType) != 0; }

    // Nodes of an action type are built by the builder from now on, in place
    // of the node the library would build.
    void setNodeBuilder(NodeType type, NodeBuilder builder);

private:
    struct Loaded {
        std::unique_ptr<BehaviourTree> tree;
        std::vector<std::unique_ptr<BehaviourNode>> nodes;
    };
    class Build;

    Loaded load(const std::string& name);

    const TreeFiles& files_;
    components::BlueprintManager& blueprints_;
    state::ReplayRecords& replay_;
    const staticmodel::Mod& mod_;
    [[maybe_unused]] scripting::EventManager& events_;
    [[maybe_unused]] staticmodel::WeaponSpecManager& weaponSpecs_;
    [[maybe_unused]] state::EntityManager& entities_;
    [[maybe_unused]] logic::CombatInfo& combatInfo_;
    state::Spawner& spawner_;
    gamerules::Die& die_;
    [[maybe_unused]] replay::GameLogWriter& gameLog_;
    core::PlayerManager* players_ = nullptr;

    // A failed name keeps an entry without a tree.
    std::map<std::string, Loaded> cache_;
    std::set<int32_t> eventTypes_;
    std::array<NodeBuilder, static_cast<size_t>(NodeType::COUNT)> builders_;
    // The action types whose stand-in node has said that it cannot run yet.
    NodeTypeSet reportedPlaceholders_;
};

} // namespace behaviours
