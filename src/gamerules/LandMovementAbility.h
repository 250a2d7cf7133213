// The movement rules of land units: terrain, hex sides, bridges, other units,
// transports, zones of control, and the special moves (joining a leader,
// boarding a transport, attaching artillery, merging).
#pragma once

#include "gamerules/MovementAbility.h"
#include "staticmodel/TerrainTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace logic
{
class CombatInfo;
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Hex;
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

// Whether the mover's side can know of the entity standing in the hex: always
// unless onlyKnown is set; then when it is drawn statically, shown in the fog,
// or its hex is in the side's sight.
bool isKnownTo(
    const MoverRecord& mover, const state::EntityManager& entities, uint32_t entity, int32_t hexIndex);

class LandMovementAbility : public MovementAbility
{
public:
    LandMovementAbility(const staticmodel::HexSideTerrainList& sideTerrains, state::EntityManager& entities,
        const staticmodel::SecondaryHexTerrainList& secondaryTerrains, logic::MoveInfo& moves,
        logic::PositionInfo& positions, logic::EntityInfo& entityInfo, logic::CombatInfo& combat,
        const staticmodel::Mod& mod);

    MovePermission evaluateMove(const MoverRecord& mover, int32_t from, int32_t to,
        const staticmodel::World& world, int facing, MoveKind& kind) const override;
    MovePermission evaluateTerrainStep(const staticmodel::InterpenetrationType* moverType, int32_t from,
        int32_t to, const staticmodel::World& world, bool hasEdges,
        const components::ChildLinksComponent* childLinks) const override;
    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Land; }

private:
    struct Bridges {
        bool any = false;
        bool anyAligned = false;
        bool allAligned = true;
    };
    Bridges bridgesIn(const staticmodel::Hex& hex, int direction) const;
    const staticmodel::InterpenetrationType* sideTerrainType(int type) const;
    staticmodel::TerrainEndsMovement sideTerrainEffect(int type) const;
    uint32_t sideOf(uint32_t entity) const;
    bool isLeader(uint32_t entity) const;
    bool canBoard(const MoverRecord& mover, uint32_t transport, MoveKind kind) const;
    bool isSeaTransport(uint32_t entity) const;

    // What each side terrain type does to a step, by type.
    struct SideTypeRule {
        const staticmodel::InterpenetrationType* crossed = nullptr;
        staticmodel::TerrainEndsMovement effect = staticmodel::TerrainEndsMovement::None;
        // It acts on the whole hex it borders, not on the side crossed.
        bool hexEffect = false;
    };

    const staticmodel::HexSideTerrainList& sideTerrains_;
    std::array<SideTypeRule, staticmodel::kHexSideTerrainTypeNames.size()> sideTypeRules_ {};
    // Side terrain types, ascending.
    struct TypeList {
        std::array<uint8_t, staticmodel::kHexSideTerrainTypeNames.size()> types {};
        uint8_t count = 0;
        void add(int type) { types[count++] = static_cast<uint8_t>(type); }
        const uint8_t* begin() const { return types.data(); }
        const uint8_t* end() const { return types.data() + count; }
    };
    // The types that can change a terrain step's verdict.
    TypeList stepTypes_;
    // The types that act on the whole hex they border.
    TypeList hexEffectTypes_;
    // The types acting on the side crossed that have an interpenetration type: the
    // others allow every step across them.
    TypeList crossedTypes_;
    TypeList roadTypes_;
    state::EntityManager& entities_;
    [[maybe_unused]] const staticmodel::SecondaryHexTerrainList& secondaryTerrains_;
    logic::MoveInfo& moves_;
    logic::PositionInfo& positions_;
    logic::EntityInfo& entityInfo_;
    logic::CombatInfo& combat_;
    const staticmodel::Mod& mod_;
    // Scratch lists of one call; the rules run on one thread.
    mutable std::vector<uint32_t> scratch_;
    mutable std::vector<uint32_t> others_;
};

} // namespace gamerules
