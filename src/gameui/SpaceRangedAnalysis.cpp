/*
 * Describes a shot by one weapon group as lines of text. The describe method widens the given
 * combat to the group's combats, joins their weapon names and adds up their results. The sum goes
 * through SpaceCloseAnalysis::outcomeLine, so shots and assaults word their outcome alike. The
 * facing and cover shown come from the combat passed in, not from the others in the group.
 */
#include "gameui/SpaceRangedAnalysis.h"

#include "components/HitPointsComponent.h"
#include "components/SelectableComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/SpaceCombat.h"
#include "gameui/SpaceCloseAnalysis.h"
#include "logic/EntityInfo.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "state/EntityManager.h"

#include <fmt/format.h>
#include <vector>

namespace gameui
{

SpaceRangedAnalysis::SpaceRangedAnalysis(state::EntityManager& entityManager, logic::EntityInfo& entityInfo,
    logic::CombatInfo& combatInfo, logic::PositionInfo& positionInfo, const staticmodel::Mod& mod)
    : mod_(mod)
    , entityInfo_(entityInfo)
    , combatInfo_(combatInfo)
    , positionInfo_(positionInfo)
    , entityManager_(entityManager)
{
}

std::string SpaceRangedAnalysis::describe(
    const gamerules::SpaceCombat& combat, const staticmodel::World& world) const
{
    const uint32_t attacker = combat.getAttackerId();
    const uint32_t target = combat.getDefenderId();
    if (!entityManager_.peek<components::SelectableComponent>(attacker)
        || !entityManager_.peek<components::SelectableComponent>(target))
        return std::string();
    // The list starts with the combat itself, so its weapon comes first.
    std::vector<gamerules::SpaceCombat> shots { combat };
    combat.collectGroupCombats(shots, entityManager_, world, combatInfo_, positionInfo_, mod_);

    std::string weapons;
    float expected = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        if (i > 0)
            weapons += ", ";
        if (const staticmodel::RangedWeaponSpec* spec = shots[i].getWeaponSpec())
            weapons += spec->getDisplayName();
        // The results are summed before rounding: 1.5 and 2 against 10 of 10 hit points give 3.5,
        // shown as 35%.
        expected += shots[i].getResult();
    }
    // FA stands for every sector other than flank and rear.
    const char* facing = "FA";
    if (combat.getAttackSector() == gamerules::AttackSector::Flank)
        facing = "SA";
    else if (combat.getAttackSector() == gamerules::AttackSector::Rear)
        facing = "RA";
    std::vector<std::string> lines;
    lines.push_back(entityInfo_.getDescriptiveName(attacker));
    lines.push_back(fmt::format("Shooting with {}", weapons));
    lines.push_back("vs.");
    // A cover save of 6 or less adds ", Cover"; from 7 up the brackets hold the facing alone.
    lines.push_back(fmt::format("{} ({}{})", entityInfo_.getDescriptiveName(target), facing,
        combat.getCoverSave() <= 6 ? ", Cover" : ""));
    // A target without hit points gets no outcome lines at all.
    if (const auto* hitPoints = entityManager_.peek<components::HitPointsComponent>(target)) {
        lines.push_back("Probable Outcome:");
        lines.push_back(SpaceCloseAnalysis::outcomeLine("Target", expected, hitPoints->current, hitPoints->full));
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}

} // namespace gameui
