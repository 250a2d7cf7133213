// The movement rules of land units: terrain, hex sides, bridges, other units.
// Until the movement rules are built it answers only whether a unit may be
// placed in a hex: terrain, the units already there and boarding transporters.
#pragma once

#include "gamerules/MovementAbility.h"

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
class HexSideTerrainList;
class Mod;
class SecondaryHexTerrainList;
} // namespace staticmodel

namespace gamerules
{

// The mover's permission in a thing of the given interpenetration type;
// Allowed when either has none.
MovePermission interpenetrationPermission(
    const staticmodel::InterpenetrationType* thing, const staticmodel::InterpenetrationType* mover);

class LandMovementAbility : public MovementAbility
{
public:
    LandMovementAbility(state::EntityManager& entities,
        const staticmodel::SecondaryHexTerrainList& secondaryTerrains,
        const staticmodel::HexSideTerrainList& sideTerrains, logic::PositionInfo& positions,
        const staticmodel::Mod& mod);

    MovePermission canEnterHex(const UnitMoveData& mover, int32_t hexIndex, const staticmodel::World& world,
        logic::PositionInfo& positions, int& entryCode) const override;
    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Land; }

private:
    // A transporter on the hex that the mover may board: its side, a free link.
    bool canBoard(const UnitMoveData& mover, uint32_t transporter) const;

    state::EntityManager& entities_;
    // What the movement rules will read.
    [[maybe_unused]] const staticmodel::SecondaryHexTerrainList& secondaryTerrains_;
    [[maybe_unused]] const staticmodel::HexSideTerrainList& sideTerrains_;
    [[maybe_unused]] logic::PositionInfo& positions_;
    [[maybe_unused]] const staticmodel::Mod& mod_;
};

} // namespace gamerules
