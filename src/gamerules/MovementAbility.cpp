/*
 * Decides what a mover may know about an entity and whether a unit may enter a hex. For entry, the
 * unit's data is copied into a mover record and judged by the movement ability. A free transporter
 * in the hex can then replace that verdict with boarding, so callers must read the permission and
 * the entry code together.
 */
#include "gamerules/MovementAbility.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/World.h"

#include <vector>

namespace gamerules
{

bool isKnownTo(
    const MoverRecord& mover, const state::EntityManager& entities, uint32_t entity, int32_t hexIndex)
{
    if (!mover.onlyKnown || entities.get<components::StaticDrawComponent>(entity))
        return true;
    // Known through the fog by the rules' figure (a flagpole), not by how it is drawn.
    const staticmodel::FigureRules* figure = entities.getFigure(entity);
    if (figure && figure->isVisibleInFog())
        return true;
    // Without a side record or a real hex there is nothing to look up, so the entity counts as
    // unknown.
    if (!mover.sideRecord || hexIndex < 0)
        return false;
    const std::vector<bool>& seen = mover.sideRecord->visibility;
    // A hex past the end of the visibility list counts as unseen.
    return static_cast<size_t>(hexIndex) < seen.size() && seen[static_cast<size_t>(hexIndex)];
}

namespace
{

// A transporter in the hex that the unit may board: its side, a free non-permanent link.
bool boardableTransportIn(const UnitMoveData& unit, int32_t hexIndex, logic::PositionInfo& positions,
    const state::EntityManager& entities)
{
    if (!unit.canBoard)
        return false;
    std::vector<uint32_t> here;
    positions.getEntitiesInHexIndex(
        hexIndex, components::componentMask(components::ComponentType::ChildLinks), here);
    for (uint32_t id : here) {
        const auto* links = entities.get<components::ChildLinksComponent>(id);
        if (!links->transporter)
            continue;
        const auto* allegiance = entities.get<components::AllegianceComponent>(id);
        // Only a transporter of another side is refused; one with no allegiance passes.
        if (allegiance && allegiance->side != unit.side)
            continue;
        for (const components::ChildLink& link : links->links)
            if (!link.permanent && link.entity == state::kNoEntity)
                return true;
    }
    return false;
}

} // namespace

// Returns the permission and always sets entryCode, which is 0 for entry without boarding.
MovePermission canEnterHex(const MovementAbility& ability, const UnitMoveData& unit, int32_t hexIndex,
    const staticmodel::World& world, logic::PositionInfo& positions, const state::EntityManager& entities,
    int& entryCode)
{
    MoverRecord mover;
    mover.sideRecord = unit.sideRecord;
    mover.interpenetrationType = unit.interpenetrationType;
    mover.side = unit.side;
    mover.quality = unit.quality;
    mover.edgeMask = unit.edgeMask;
    mover.loadable = unit.canBoard;
    mover.childLinks = unit.childLinks;
    mover.merge.strength = unit.strength;
    mover.merge.rangedWeapon = unit.rangedWeapon;
    mover.merge.noMorale = unit.noMorale;
    MoveKind kind = MoveKind::Normal;
    const MovePermission permission = ability.evaluateMove(mover, -1, hexIndex, world, -1, kind);
    entryCode = kind == MoveKind::BoardTransport ? kEntryBoardTransport : 0;
    // Searched only when the ability did not choose boarding itself and the hex exists. A find
    // overrides even a refusal, and the move ends there.
    if (entryCode == 0 && world.getHex(hexIndex)
        && boardableTransportIn(unit, hexIndex, positions, entities)) {
        // Aboard, the unit takes neither the hex's terrain nor its other occupants.
        entryCode = kEntryBoardTransport;
        return MovePermission::AllowedEndsMove;
    }
    return permission;
}

} // namespace gamerules
