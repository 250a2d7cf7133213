// The movement rules of land units: terrain, hex sides, bridges, other units.
// Until the movement rules are built it answers only its kind.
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

class LandMovementAbility : public MovementAbility
{
public:
    LandMovementAbility(state::EntityManager& entities,
        const staticmodel::SecondaryHexTerrainList& secondaryTerrains,
        const staticmodel::HexSideTerrainList& sideTerrains, logic::PositionInfo& positions,
        const staticmodel::Mod& mod);

    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Land; }

private:
    // What the movement rules will read.
    [[maybe_unused]] state::EntityManager& entities_;
    [[maybe_unused]] const staticmodel::SecondaryHexTerrainList& secondaryTerrains_;
    [[maybe_unused]] const staticmodel::HexSideTerrainList& sideTerrains_;
    [[maybe_unused]] logic::PositionInfo& positions_;
    [[maybe_unused]] const staticmodel::Mod& mod_;
};

} // namespace gamerules
