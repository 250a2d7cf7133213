/*
 * Holds the steps that close-combat rules rolling on twelve can share, as free functions that keep
 * no state. One function picks the era's rules to learn how a defender reacts, and two examine a
 * hex for ditches or cover. The last two serve a resolution: the dice turn attacks into losses,
 * and the losses of both sides are then reported as events.
 */
#include "gamerules/CloseCombatRules.h"

#include "components/ComponentType.h"
#include "components/CoverComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/NapoleonicCloseCombat.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TerrainTypes.h"

#include <algorithm>

namespace gamerules::closecombat
{

using staticmodel::HexSideTerrainType;

int32_t reactionTo(uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackerHex,
    const staticmodel::Mod& mod, const state::EntityManager& entities, logic::PositionInfo& positions,
    const logic::CombatInfo& combat)
{
    // The era of the mod decides here, not the components of the defender. The Napoleonic rules
    // receive neither attackerHex nor the combat info, so a planned striking hex influences only
    // the Ancient and Renaissance answer.
    const staticmodel::Era era = mod.getEra();
    if (era == staticmodel::Era::Napoleonic || era == staticmodel::Era::ACW)
        return NapoleonicCloseCombat::getReaction(defender, attacker, entities, positions);
    if (era == staticmodel::Era::Ancient || era == staticmodel::Era::Renaissance)
        return AncientCloseCombat::getReaction(
            defender, attacker, attackerHex, mod, entities, positions, combat);
    return logic::kReactionStands;
}

bool hasDitch(const staticmodel::Hex& hex)
{
    return hex.hasSideTerrainOnAnySide(static_cast<int>(HexSideTerrainType::Ditch))
        || hex.hasSideTerrainOnAnySide(static_cast<int>(HexSideTerrainType::Stream));
}

bool hasCover(
    const state::EntityManager& entities, logic::PositionInfo& positions, const staticmodel::Hex& hex)
{
    std::vector<uint32_t> inHex;
    positions.getEntitiesInHex(&hex, components::componentMask(components::ComponentType::Cover), inHex);
    // The mask narrows the list to entities with a Cover component, but a component set to None
    // still gives no cover, so its value is checked too.
    return std::any_of(inHex.begin(), inHex.end(), [&](uint32_t id) {
        const auto* cover = entities.peek<components::CoverComponent>(id);
        return cover && cover->s != staticmodel::TerrainCover::None;
    });
}

// With a minimum roll of 9 an attack hits on 9 to 12, four chances in twelve; a minimum of 13 is
// beyond the die. Zero attacks roll nothing, yet smoothLosses still runs with no hits.
int32_t rollLosses(int attacks, int minimumRoll, float expectedLosses, bool smoothingDisabled, Die& die)
{
    int32_t hits = 0;
    for (int i = 0; i < attacks; ++i)
        if (die.rollD12() >= minimumRoll)
            ++hits;
    return smoothLosses(hits, expectedLosses, smoothingDisabled, die);
}

// Losses come in as positive counts. The Hit events carry them negated, so 3 losses are sent as
// -3, while the CloseCombat event keeps them positive. Only the attacker's blow carries the flank
// flag, and both Hit events name the same weapon.
void raiseCloseCombatEvents(scripting::EventManager& events, uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, bool flank, const t2d::utils::Vec3& attackerAt,
    const t2d::utils::Vec3& defenderAt, const staticmodel::Hex* defenderHex, int32_t attackerLosses,
    int32_t defenderLosses)
{
    const std::string weaponName = weapon ? weapon->getName() : "none";
    events.raise(scripting::EventArgsHit(scripting::EventId::Hit, attacker, defender, weaponName, 2,
        flank ? 1u : 0u, 0, defenderAt.x, defenderAt.y, defenderAt.z, 1, -defenderLosses));
    events.raise(scripting::EventArgsHit(scripting::EventId::Hit, defender, attacker, weaponName, 1, 0, 0,
        attackerAt.x, attackerAt.y, attackerAt.z, 1, -attackerLosses));
    events.raise(scripting::EventArgsIUUIII(scripting::EventId::CloseCombat,
        defenderHex ? defenderHex->getIndex() : -1, attacker, defender, attackerLosses, defenderLosses, 0));
}

} // namespace gamerules::closecombat
