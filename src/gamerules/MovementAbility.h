// The movement rules of one kind of mover (land, air, sea): whether an entity
// may step into a hex. The composition root builds one of each kind for the
// whole run; Mobility components point at one of them and never own it.
#pragma once

#include "components/MovementEnums.h"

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

// The entry code a placement reports when the mover gets into the hex by boarding a transporter.
constexpr int kEntryBoardTransport = 2;

// A mover as the spawner gathers it from a blueprint, before any entity exists.
struct UnitMoveData {
    uint32_t side = 0xFFFFFFFFu;
    // The Side component of the side's entity; null when there is none.
    const components::SideComponent* sideRecord = nullptr;
    const staticmodel::InterpenetrationType* interpenetrationType = nullptr;
    // The mover also covers the hexes around it (an Obstruction edge mask other than 0).
    bool hasEdges = false;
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

class MovementAbility
{
public:
    virtual ~MovementAbility() = default;
    MovementAbility(const MovementAbility&) = delete;
    MovementAbility& operator=(const MovementAbility&) = delete;

    // Whether the mover may stand in the hex when it arrives there from off the
    // map; entryCode becomes kEntryBoardTransport when it gets in by boarding a
    // transporter of its side, else 0.
    virtual MovePermission canEnterHex(const UnitMoveData& mover, int32_t hexIndex,
        const staticmodel::World& world, logic::PositionInfo& positions, int& entryCode) const = 0;
    virtual components::MovementAbilityType getKind() const = 0;

protected:
    MovementAbility() = default;
};

// The three abilities, indexed by their kind: Land, Air, Sea.
using MovementAbilities = std::array<const MovementAbility*, 3>;

} // namespace gamerules
