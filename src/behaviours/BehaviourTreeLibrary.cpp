/*
 * Turns behaviour-tree JSON files into linked node objects and caches the outcome by name. getTree
 * loads a name on its first request: load parses the file, and a Build walks the JSON recursively,
 * checks each node, makes the matching object and links it to its parent. The finished tree is
 * kept beside the nodes it points to, and a failed load is cached as null, so it is not tried
 * again. Builders set from outside are consulted during the build, so setNodeBuilder has to run
 * before the first getTree of a tree that needs them.
 */
#include "behaviours/BehaviourTreeLibrary.h"

#include "behaviours/AdvanceOrRecoilAction.h"
#include "behaviours/AimTurretAction.h"
#include "behaviours/AirActions.h"
#include "behaviours/AttackingWithTurretCondition.h"
#include "behaviours/CloseAttackAction.h"
#include "behaviours/DoorOpenCloseAction.h"
#include "behaviours/FacingActions.h"
#include "behaviours/FormationActions.h"
#include "behaviours/GameFlowActions.h"
#include "behaviours/HaveOrderCondition.h"
#include "behaviours/ImpactSupportShootingAction.h"
#include "behaviours/LeaderActions.h"
#include "behaviours/LoadAction.h"
#include "behaviours/MorphAction.h"
#include "behaviours/OverwatchFireAction.h"
#include "behaviours/PathFlyAction.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/PathfindAction.h"
#include "behaviours/PlaceholderAction.h"
#include "behaviours/PrioritySelector.h"
#include "behaviours/RangedAttackAction.h"
#include "behaviours/RoutAction.h"
#include "behaviours/ScriptCondition.h"
#include "behaviours/SequenceSelector.h"
#include "behaviours/TransportActions.h"
#include "behaviours/TurnActions.h"
#include "simtypes/NodeType.h"
#include "simtypes/OrderType.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/EnumNames.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace behaviours
{

namespace
{

constexpr const char* OWNER = "BehaviourTreeLibrary";

// One rule about a member of a node type: it must be there if required, and must have the given
// kind whenever it is there. An optional member of the wrong kind therefore refuses the whole tree
// too.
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

// The value must already be known to be a string. Passing the length keeps text after an embedded
// zero character, which a plain C string conversion would cut off.
std::string text(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// A node's own flags were checked against kNodeMembers before; a member of that name
// on a node of another type is passed over, whatever its value.
void readFlag(const rapidjson::Value& node, const char* key, bool& out)
{
    // When the member is absent or not a bool, out is left untouched, so the default in
    // NodeOptions stands.
    if (node.HasMember(key) && node[key].IsBool())
        out = node[key].GetBool();
}

// Reads every option whatever the node's type; make later picks out the ones that the node's class
// takes.
BehaviourTreeLibrary::NodeOptions readOptions(const rapidjson::Value& node)
{
    BehaviourTreeLibrary::NodeOptions options;
    readFlag(node, "ignoreChildSequenceFailure", options.ignoreChildSequenceFailure);
    readFlag(node, "turret", options.turret);
    readFlag(node, "minesweeper", options.minesweeper);
    readFlag(node, "unformed", options.unformed);
    readFlag(node, "recoil", options.recoil);
    readFlag(node, "acceptDisrupted", options.acceptDisrupted);
    readFlag(node, "airSupport", options.airSupport);
    readFlag(node, "open", options.open);
    // The kind is tested again because the member table vouches for it on Script nodes only.
    if (node.HasMember("command") && node["command"].IsString())
        options.command = text(node["command"]);
    return options;
}

// Types the library builds itself; builders from outside serve the actions.
bool isBuiltIn(NodeType type)
{
    // Must name the same types as the first switch in Build::make. That switch returns before the
    // outside builders are looked at, so a builder for one of these would never be called.
    return type == NodeType::Priority || type == NodeType::Sequence || type == NodeType::HaveOrder
        || type == NodeType::Script || type == NodeType::AttackingWithTurret;
}

} // namespace

// One tree file's build: numbers the nodes in pre-order over the root and
// then the arrival root, and keeps them until the tree stands.
class BehaviourTreeLibrary::Build
{
public:
    // Built hands back a node. LeftOut hands back none, but the parent carries on with its other
    // children. Refused stops the whole build and travels up through every level of the recursion.
    enum class Result { Built, LeftOut, Refused };

    // The caller's vector owns the nodes. Parents hold raw pointers to their children, which stay
    // valid while the vector grows because only the unique_ptrs move, not the nodes.
    Build(BehaviourTreeLibrary& library, std::vector<std::unique_ptr<BehaviourNode>>& nodes, std::string path)
        : library_(library)
        , nodes_(nodes)
        , path_(std::move(path))
    {
    }

    // Checks one JSON object, makes its node and then recurses into its children. A node takes its
    // number before its children do: a root with children A and C, where A has a child B, gives
    // root 0, A 1, B 2 and C 3. On any result but Built, out stays null.
    Result node(const rapidjson::Value& object, int depth, BehaviourNode*& out)
    {
        out = nullptr;
        // The root and the arrival root both start at depth 1, so exactly kMaxDepth levels are
        // accepted. Testing before anything else also bounds the recursion.
        if (depth > kMaxDepth)
            return refuse("nodes are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (!object.IsObject())
            return refuse("a node is not an object");
        if (!object.HasMember("type") || !object["type"].IsString())
            return refuse("a node has no type name");
        const std::string typeName = text(object["type"]);
        // This returns before a number is taken and before the children are looked at, so the
        // skipped branch leaves no gap in the ids and mistakes inside it are not reported.
        if (typeName == "COUNT") {
            // Left out with its children.
            logger_log(3, "%s: unrecognised node type %d", OWNER, static_cast<int>(NodeType::COUNT));
            return Result::LeftOut;
        }
        NodeType type = NodeType::COUNT;
        if (!t2d::utils::findEnumValue(kNodeTypeNames, typeName, type)) {
            // A name from a newer or mistyped file: a selector keeps the rest of the tree
            // working, and the warning tells the mod's author what was not understood.
            logger_log(3, "%s: unknown node type '%s' in %s, read as a Priority node", OWNER,
                typeName.c_str(), path_.c_str());
            // The member table has no row for Priority, so the other members of a node with an
            // unknown name are not checked, but its children are still built and held to the same
            // rules.
            type = NodeType::Priority;
        }

        // Each row for this type either passes with continue or falls through to the refusal. A
        // PathMove node without "minesweeper" passes, one with "minesweeper": 1 is refused because
        // a number is not a bool, and a Script node without "command" is refused because that
        // member is required.
        for (const NodeMember& member : kNodeMembers) {
            if (member.type != type)
                continue;
            if (!object.HasMember(member.key)) {
                if (!member.required)
                    continue;
            } else if (member.isBool ? object[member.key].IsBool() : object[member.key].IsString())
                continue;
            return refuse("a " + nodeTypeName(type) + " node needs "
                + (member.isBool ? "a true or false '" : "a text '") + member.key + "'");
        }
        // Only HaveOrder nodes use this value; for the rest it stays COUNT and make ignores it.
        // Reading "order" as text needs no further test, since the table loop has already refused
        // a HaveOrder node without a string there.
        orders::OrderType orderType = orders::OrderType::COUNT;
        if (type == NodeType::HaveOrder && !orders::findOrderType(text(object["order"]), orderType)) {
            const std::string orderName = text(object["order"]);
            // "COUNT" stands for no order at all: the condition never holds.
            orderType = orderName == "COUNT" ? orders::OrderType::COUNT : orders::OrderType::Move;
            logger_log(3, "%s: unknown order type '%s' in %s, read as %s", OWNER, orderName.c_str(),
                path_.c_str(), orderType == orders::OrderType::COUNT ? "no order" : "Move");
        }
        // Only a warning: the node is built all the same.
        if (type == NodeType::GoDisrupted && !library_.mod_.unitsBecomeDisrupted())
            logger_log(3,
                "Found a BehaviourTree with a GoDisrupted node, but unitsBecomeDisrupted is set to false.");
        // Tested before the node is made, so the GetArray call below can rely on an array.
        if (object.HasMember("children") && !object["children"].IsArray())
            return refuse("the children of a " + nodeTypeName(type) + " node are not an array");

        // Both roots fill the same vector, so the limit applies to the root and arrival branches
        // together.
        if (nodes_.size() >= static_cast<size_t>(kMaxNodes))
            return refuse("the tree has more than " + std::to_string(kMaxNodes) + " nodes");
        // Each push goes with one step of nextId_, so a node's id is also its index in nodes_. The
        // number must be taken before the loop over the children, or the order would no longer be
        // pre-order.
        nodes_.push_back(make(type, nextId_++, readOptions(object), orderType));
        // Fetched now because the recursion below appends to nodes_, after which back() would be
        // some descendant.
        BehaviourNode* built = nodes_.back().get();
        if (object.HasMember("children"))
            for (const rapidjson::Value& child : object["children"].GetArray()) {
                // Elements that are not objects are passed over.
                if (!child.IsObject())
                    continue;
                // A child of a node that holds none would be numbered but never run.
                if (!built->children())
                    return refuse("a " + nodeTypeName(type) + " node takes no children");
                BehaviourNode* childNode = nullptr;
                const Result result = node(child, depth + 1, childNode);
                if (result == Result::Refused)
                    return result;
                // A child that was left out is not added, and its siblings close up in their
                // original order.
                if (result == Result::Built)
                    built->addChild(childNode);
            }
        out = built;
        return Result::Built;
    }

    // Records the reason and returns Refused, so a check can report and leave in one statement.
    // Outer levels pass the result on without calling this again, so the message of the innermost
    // failure is the one that load logs.
    Result refuse(std::string why)
    {
        problem_ = std::move(why);
        return Result::Refused;
    }
    const std::string& problem() const { return problem_; }

private:
    // Asks in a fixed order: built-in types, a builder from outside, the library's own actions,
    // and last a placeholder. The helper functions return null for types they do not know, which
    // lets the next one be tried. The result itself is never null, and node relies on that when it
    // uses the new node at once.
    std::unique_ptr<BehaviourNode> make(
        NodeType type, int32_t id, const NodeOptions& options, orders::OrderType orderType)
    {
        switch (type) {
        case NodeType::Priority:
            return std::make_unique<PrioritySelector>(id);
        case NodeType::Sequence:
            return std::make_unique<SequenceSelector>(id, options.ignoreChildSequenceFailure);
        case NodeType::HaveOrder:
            return std::make_unique<HaveOrderCondition>(id, orderType);
        case NodeType::Script:
            return std::make_unique<ScriptCondition>(id, options.command);
        case NodeType::AttackingWithTurret:
            return std::make_unique<AttackingWithTurretCondition>(id, options.turret);
        default:
            break;
        }
        // Looked up ahead of the library's own actions, so an outside builder replaces them. It
        // may also decline by returning null, and the search then goes on below as if no builder
        // were set.
        const NodeBuilder& builder = library_.builders_[static_cast<size_t>(type)];
        if (builder)
            if (std::unique_ptr<BehaviourNode> node = builder(id, options))
                return node;
        if (type == NodeType::Pathfind)
            return std::make_unique<PathfindAction>(
                id, library_.mod_, library_.blueprints_, library_.replay_, library_.spawner_);
        if (type == NodeType::PathFly)
            return std::make_unique<PathFlyAction>(
                id, library_.mod_, library_.blueprints_, library_.replay_, library_.spawner_);
        if (type == NodeType::PathMove)
            return std::make_unique<PathMoveAction>(id, library_.mod_, library_.blueprints_, library_.replay_,
                library_.spawner_, options.minesweeper);
        switch (type) {
        case NodeType::FaceTarget:
            return std::make_unique<FaceTargetAction>(id, library_.replay_);
        case NodeType::FaceAttacker:
            return std::make_unique<FaceAttackerAction>(
                id, library_.events_, library_.weaponSpecs_, library_.entities_, library_.combatInfo_);
        case NodeType::FaceShore:
            return std::make_unique<FaceShoreAction>(id);
        case NodeType::AimTurret:
            return std::make_unique<AimTurretAction>(id);
        case NodeType::RangedAttack:
            return std::make_unique<RangedAttackAction>(
                id, library_.mod_, library_.blueprints_, library_.spawner_);
        case NodeType::CloseAttack:
            return std::make_unique<CloseAttackAction>(id);
        case NodeType::BombingRun:
            return std::make_unique<BombingRunAction>(id, library_.mod_);
        case NodeType::RemoveByAir:
            return std::make_unique<RemoveByAirAction>(id, options.airSupport);
        case NodeType::Crash:
            return std::make_unique<CrashAction>(id, library_.weaponSpecs_);
        case NodeType::Morph:
            return std::make_unique<MorphAction>(id,
                options.unformed ? components::MorphTo::Unformed : components::MorphTo::Standard, 0,
                library_.blueprints_, library_.replay_, library_.spawner_, library_.mod_);
        default:
            break;
        }
        if (std::unique_ptr<BehaviourNode> node = makeFormationOrLeaderNode(type, id, options))
            return node;
        switch (type) {
        case NodeType::OverwatchFire:
            return std::make_unique<OverwatchFireAction>(
                id, library_.mod_, library_.replay_, library_.gameLog_);
        case NodeType::Rout:
            return std::make_unique<RoutAction>(id, library_.mod_.getEra());
        case NodeType::AdvanceOrRecoil:
            return std::make_unique<AdvanceOrRecoilAction>(id, options.recoil);
        case NodeType::ImpactSupportShooting:
            return std::make_unique<ImpactSupportShootingAction>(id, library_.mod_.getLeadershipModifiers(),
                library_.blueprints_, library_.replay_, library_.spawner_, library_.die_, library_.mod_);
        default:
            break;
        }
        if (std::unique_ptr<BehaviourNode> node = makeTurnNode(type, id))
            return node;
        if (std::unique_ptr<BehaviourNode> node = makeTransportNode(type, id, options))
            return node;
        // A type that no branch claims still gets a node, so the tree keeps its shape and its
        // numbering.
        return std::make_unique<PlaceholderAction>(id, type, library_.reportedPlaceholders_);
    }

    // The formation-state, leader and force-march actions.
    std::unique_ptr<BehaviourNode> makeFormationOrLeaderNode(
        NodeType type, int32_t id, const NodeOptions& options)
    {
        BehaviourTreeLibrary& l = library_;
        const MorphParts parts { l.blueprints_, l.replay_, l.spawner_, l.mod_ };
        switch (type) {
        case NodeType::GoUnformed:
            return std::make_unique<GoUnformedAction>(id, options.acceptDisrupted);
        case NodeType::GoDisrupted:
            return std::make_unique<GoDisruptedAction>(id, l.mod_);
        case NodeType::AutoReform:
            return std::make_unique<AutoReformAction>(id, l.blueprints_, l.replay_, l.spawner_, l.mod_);
        case NodeType::Join:
            return std::make_unique<JoinAction>(id, parts, l.players_);
        case NodeType::Unjoin:
            return std::make_unique<UnjoinAction>(id, parts);
        case NodeType::Rally:
            return std::make_unique<RallyAction>(id);
        case NodeType::ForceMarchRoll:
            return std::make_unique<ForceMarchRollAction>(id, l.die_);
        case NodeType::PostForceMarchRoll:
            return std::make_unique<PostForceMarchRollAction>(id, l.die_);
        default:
            return nullptr;
        }
    }

    // The actions that load units into others, unload transporters and open doors.
    std::unique_ptr<BehaviourNode> makeTransportNode(NodeType type, int32_t id, const NodeOptions& options)
    {
        BehaviourTreeLibrary& l = library_;
        switch (type) {
        case NodeType::Load:
            return std::make_unique<LoadAction>(
                id, MorphParts { l.blueprints_, l.replay_, l.spawner_, l.mod_ });
        case NodeType::DoorOpenClose:
            // The member table makes "open" mandatory, so the value comes from the file and not
            // from a default.
            return std::make_unique<DoorOpenCloseAction>(id, options.open);
        case NodeType::UnloadAndLeave:
            return std::make_unique<UnloadAndLeaveAction>(id);
        case NodeType::ReturnAndLoad:
            return std::make_unique<ReturnAndLoadAction>(id);
        default:
            return nullptr;
        }
    }

    // The turn counter's actions and the deployment and game-flow actions.
    std::unique_ptr<BehaviourNode> makeTurnNode(NodeType type, int32_t id)
    {
        BehaviourTreeLibrary& l = library_;
        switch (type) {
        case NodeType::StartGame:
            return std::make_unique<StartGameAction>(id, l.players_);
        case NodeType::EndTurn:
            return std::make_unique<EndTurnAction>(id, l.mod_, l.spawner_, l.blueprints_, l.die_, l.gameLog_);
        case NodeType::EndPhase:
            return std::make_unique<EndPhaseAction>(
                id, l.spawner_, l.blueprints_, l.mod_, l.die_, l.players_);
        case NodeType::PreGameDeployment:
            return std::make_unique<PreGameDeploymentAction>(id, l.players_, l.events_);
        case NodeType::Deployment:
            return std::make_unique<DeploymentAction>(id);
        case NodeType::PointsDetermination:
            return std::make_unique<PointsDeterminationAction>(id, l.die_);
        case NodeType::Resign:
            return std::make_unique<ResignAction>(id);
        case NodeType::LeaveGame:
            return std::make_unique<LeaveGameAction>(id);
        case NodeType::SetBack:
            return std::make_unique<SetBackAction>(id);
        case NodeType::Plan:
            return std::make_unique<PlanAction>(id);
        default:
            return nullptr;
        }
    }

    BehaviourTreeLibrary& library_;
    std::vector<std::unique_ptr<BehaviourNode>>& nodes_;
    // Not reset between the root and the arrival root, which keeps ids unique within the whole
    // tree.
    int32_t nextId_ = 0;
    std::string path_;
    std::string problem_;
};

// Reads no files; loading waits for getTree. The arguments are kept as references and many are
// passed on to the nodes, so they must outlive the library and its trees.
BehaviourTreeLibrary::BehaviourTreeLibrary(const TreeFiles& files, components::BlueprintManager& blueprints,
    state::ReplayRecords& replay, const staticmodel::Mod& mod, scripting::EventManager& events,
    staticmodel::WeaponSpecManager& weaponSpecs, state::EntityManager& entities,
    logic::CombatInfo& combatInfo, state::Spawner& spawner, gamerules::Die& die,
    replay::GameLogWriter& gameLog)
    : files_(files)
    , blueprints_(blueprints)
    , replay_(replay)
    , mod_(mod)
    , events_(events)
    , weaponSpecs_(weaponSpecs)
    , entities_(entities)
    , combatInfo_(combatInfo)
    , spawner_(spawner)
    , die_(die)
    , gameLog_(gameLog)
{
}

// Defined here, where the node and tree classes are complete, as the unique_ptrs that own them
// need for deletion.
BehaviourTreeLibrary::~BehaviourTreeLibrary() = default;

// Affects only trees loaded afterwards, because cached trees keep the nodes they were built with.
// An empty builder brings the library's own action back for that type.
void BehaviourTreeLibrary::setNodeBuilder(NodeType type, NodeBuilder builder)
{
    const auto index = static_cast<size_t>(type);
    // The range test comes first and guards the indexing below; a rejected call leaves the
    // existing builders as they were.
    if (index >= builders_.size() || isBuiltIn(type)) {
        logger_log(3, "%s: node type %s is built by the library itself", OWNER, nodeTypeName(type).c_str());
        return;
    }
    builders_[index] = std::move(builder);
}

// Returns null for a name that gave no tree. The library keeps ownership of the result, and every
// unit that asks for the same name shares one tree.
const BehaviourTree* BehaviourTreeLibrary::getTree(const std::string& name)
{
    auto cached = cache_.find(name);
    if (cached != cache_.end())
        return cached->second.tree.get();
    // Names come from states, saved games and the network: only a plain file
    // name inside the behaviours folder reaches a path.
    Loaded loaded = t2d::utils::checkPlainFileName(OWNER, name) ? load(name) : Loaded {};
    // A refused build may have made some nodes before it stopped; they are dropped here rather
    // than kept in the cache without a tree. A tree that stands adds its event types to the set
    // gathered over all loaded trees.
    if (!loaded.tree)
        loaded.nodes.clear();
    else
        eventTypes_.insert(loaded.tree->getEventTypes().begin(), loaded.tree->getEventTypes().end());
    // Null results are stored as well. Moving Loaded into the cache leaves the nodes where they
    // are on the heap, so the pointers between them and from the tree stay valid.
    return cache_.emplace(name, std::move(loaded)).first->second.tree.get();
}

// Every failure returns a Loaded without a tree, possibly with leftover nodes that getTree clears.
BehaviourTreeLibrary::Loaded BehaviourTreeLibrary::load(const std::string& name)
{
    Loaded loaded;
    // The name must have passed checkPlainFileName, as getTree makes sure, because it is pasted
    // into the path unchanged.
    const std::string path = std::string(FOLDER) + name + ".json";
    rapidjson::Document document;
    if (!files_.readJson(path, document, OWNER))
        return loaded;
    if (!document.IsObject()) {
        logger_log(
            3, "%s: Refused behaviour tree '%s': not an object (%s)", OWNER, name.c_str(), path.c_str());
        return loaded;
    }
    // One Build serves both roots, so numbering carries on: if the root branch has nodes 0 to 4,
    // the arrival root becomes 5.
    Build build(*this, loaded.nodes, path);
    BehaviourNode* root = nullptr;
    BehaviourNode* arrival = nullptr;
    Build::Result result = Build::Result::Refused;
    if (!document.HasMember("root"))
        // The file is the root node itself; an "arrival" member is then one of its own.
        result = build.node(document, 1, root);
    else {
        // The arrival branch is tried only after the root was built. A refusal there refuses the
        // whole tree, while an arrival node that is left out merely leaves the pointer null.
        result = build.node(document["root"], 1, root);
        if (result == Build::Result::Built && document.HasMember("arrival")
            && build.node(document["arrival"], 1, arrival) == Build::Result::Refused)
            result = Build::Result::Refused;
    }
    if (result == Build::Result::Refused) {
        // A tree that is half there would leave units without the behaviour they need.
        logger_log(3, "%s: Refused behaviour tree '%s': %s (%s)", OWNER, name.c_str(),
            build.problem().c_str(), path.c_str());
        return loaded;
    }
    // The root is null here only when its type was "COUNT". The name then has no tree, though no
    // refusal is logged.
    if (root)
        loaded.tree = std::make_unique<BehaviourTree>(root, arrival, name);
    return loaded;
}

} // namespace behaviours
