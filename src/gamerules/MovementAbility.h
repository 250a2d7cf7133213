// The movement rules of one kind of mover (land, air, sea): whether an entity
// may step into a hex. The composition root builds one of each kind for the
// whole run; Mobility components point at one of them and never own it.
#pragma once

#include "components/MovementEnums.h"
#include "gamerules/tables/MovementAbilities.h"
#include "logic/EntityInfo.h"

#include <array>
#include <cstdint>

namespace components
{
class ChildLinksComponent;
class QualityComponent;
class RangedWeaponComponent;
class SideComponent;
} // namespace components
namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class InterpenetrationType;
class World;
} // namespace staticmodel

namespace gamerules
{

// What a mover may do in a hex.
enum class MovePermission : uint32_t { Blocked = 0, Allowed = 1, AllowedEndsMove = 2, PassThroughOnly = 3 };

// Folds two verdicts into one: Blocked absorbs everything, Allowed is neutral,
// and a mover that must stop where it may not stop is blocked.
constexpr MovePermission combineMovePermission(MovePermission a, MovePermission b)
{
    if (a == MovePermission::Blocked || b == MovePermission::Blocked)
        return MovePermission::Blocked;
    if (a == MovePermission::Allowed)
        return b;
    if (b == MovePermission::Allowed || a == b)
        return a;
    return MovePermission::Blocked;
}

// The special kind of move a step makes.
enum class MoveKind : uint32_t {
    Normal = 0,
    JoinLeader = 1,
    BoardTransport = 2,
    AttachArtillery = 3,
    Merge = 4
};

// The entry code a placement reports when the mover gets into the hex by boarding a transporter.
constexpr int kEntryBoardTransport = static_cast<int>(MoveKind::BoardTransport);

// Everything about the mover that one step's permission reads. The path search
// fills one per search; a placement fills one from a blueprint.
struct MoverRecord {
    // The Side component of the mover's side: its "vis" bits mark what the side sees. May be null.
    const components::SideComponent* sideRecord = nullptr;
    const staticmodel::InterpenetrationType* interpenetrationType = nullptr;
    // Obstructions and zones of control count only where the side can know of them.
    bool onlyKnown = false;
    uint32_t side = 0xFFFFFFFFu;
    // 1 for a charge, which must end next to the enemy.
    int32_t charge = 0;
    const components::QualityComponent* quality = nullptr;
    int32_t troopCategory = logic::kTroopOther;
    // All ones for a mover that is not an entity yet.
    uint32_t entity = 0xFFFFFFFFu;
    // Obstruction edge mask (hexes around it the mover covers) and "lt" (may board transports).
    uint8_t edgeMask = 0;
    bool loadable = false;
    // 0, 1 or 2: what an enemy zone of control does to the mover.
    int32_t closeAssaultMode = 0;
    const components::ChildLinksComponent* childLinks = nullptr;
    // Hit points, ranged weapons, allegiance data, no-morale flag and blueprint for the
    // merge test; its side, quality, child links and troop category come from the fields above.
    logic::MergeDescription merge;
    // A step out of this hex is a step off a ship; -1 for none.
    int32_t disembarkHex = -1;
};

class MovementAbility
{
public:
    virtual ~MovementAbility() = default;
    MovementAbility(const MovementAbility&) = delete;
    MovementAbility& operator=(const MovementAbility&) = delete;

    // The full permission of one step from `from` (an index off the map for an
    // arrival) into `to`; facing is the facing from the from-hex towards the
    // to-hex. kind becomes Normal, or the special kind of the step.
    virtual MovePermission evaluateMove(const MoverRecord& mover, int32_t from, int32_t to,
        const staticmodel::World& world, int facing, MoveKind& kind) const = 0;
    // The permission of one step from terrain and fixed obstacles only.
    virtual MovePermission evaluateTerrainStep(const staticmodel::InterpenetrationType* moverType,
        int32_t from, int32_t to, const staticmodel::World& world, bool hasEdges,
        const components::ChildLinksComponent* childLinks) const = 0;
    virtual components::MovementAbilityType getKind() const = 0;

protected:
    MovementAbility() = default;
};

// A mover as the spawner gathers it from a blueprint, before any entity exists.
struct UnitMoveData {
    uint32_t side = 0xFFFFFFFFu;
    // The Side component of the side's entity; null when there is none.
    const components::SideComponent* sideRecord = nullptr;
    const staticmodel::InterpenetrationType* interpenetrationType = nullptr;
    // The hexes around it the mover also covers (an Obstruction edge mask).
    uint8_t edgeMask = 0;
    // The mover may board transporters (Obstruction "lt").
    bool canBoard = false;
    const components::ChildLinksComponent* childLinks = nullptr;
    const components::QualityComponent* quality = nullptr;
    int32_t formationClass = -1;
    int32_t strength = 0;
    const components::RangedWeaponComponent* rangedWeapon = nullptr;
    float facingAngle = 0.0f;
    bool noMorale = false;
};

// Whether the mover may stand in the hex when it arrives there from off the map
// (a step from -1 into it); entryCode becomes kEntryBoardTransport when it gets
// in by boarding a transporter of its side, else 0. A placement also boards a
// same-side transporter with a free, non-permanent link that the step rules do
// not meet as an obstruction (one without an Obstruction component, or on land).
MovePermission canEnterHex(const MovementAbility& ability, const UnitMoveData& mover, int32_t hexIndex,
    const staticmodel::World& world, logic::PositionInfo& positions, const state::EntityManager& entities,
    int& entryCode);

} // namespace gamerules
