// The kinds of behaviour-tree node, named in tree files by their exact names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace behaviours
{

// The values run from 0 without gaps and serve as indexes into kNodeTypeNames: HaveOrder is 2 and
// has the third name. A new type needs its name at the same place in that table, and one put in
// the middle shifts the value of each type after it.
enum class NodeType : int32_t {
    Priority,
    Sequence,
    HaveOrder,
    AttackingWithTurret,
    Pathfind,
    PathMove,
    EndTurn,
    FaceTarget,
    AimTurret,
    RangedAttack,
    StartGame,
    Morph,
    BombingRun,
    LeaveGame,
    FaceAttacker,
    CloseAttack,
    AdvanceOrRecoil,
    SetBack,
    GoUnformed,
    Rout,
    ImpactSupportShooting,
    Load,
    AutoReform,
    PathFly,
    UnloadAndLeave,
    ReturnAndLoad,
    Script,
    RemoveByAir,
    Crash,
    PointsDetermination,
    Join,
    Unjoin,
    Rally,
    ForceMarchRoll,
    PostForceMarchRoll,
    PreGameDeployment,
    Deployment,
    GoDisrupted,
    DoorOpenClose,
    FaceShore,
    Resign,
    EndPhase,
    OverwatchFire,
    Plan,
    // One past the last type, 44, and so the number of types.
    COUNT
};

// The size is written out, not taken from COUNT. One name too many does not compile, but one too
// few compiles and leaves a null pointer at the end.
inline constexpr std::array<const char*, 44> kNodeTypeNames = { "Priority", "Sequence", "HaveOrder",
    "AttackingWithTurret", "Pathfind", "PathMove", "EndTurn", "FaceTarget", "AimTurret", "RangedAttack",
    "StartGame", "Morph", "BombingRun", "LeaveGame", "FaceAttacker", "CloseAttack", "AdvanceOrRecoil",
    "SetBack", "GoUnformed", "Rout", "ImpactSupportShooting", "Load", "AutoReform", "PathFly",
    "UnloadAndLeave", "ReturnAndLoad", "Script", "RemoveByAir", "Crash", "PointsDetermination", "Join",
    "Unjoin", "Rally", "ForceMarchRoll", "PostForceMarchRoll", "PreGameDeployment", "Deployment",
    "GoDisrupted", "DoorOpenClose", "FaceShore", "Resign", "EndPhase", "OverwatchFire", "Plan" };

// "COUNT" for 44, "[Unknown NodeType]" above it.
std::string nodeTypeName(NodeType type);

} // namespace behaviours
