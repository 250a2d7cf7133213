/*
 * Turns a computed close assault into a short block of text. The describe method reads both
 * strikes from the combat, looks the two units up in the entity manager and gathers one string per
 * line before joining them. Percentages and the destroyed verdict come from outcomeLine, which is
 * static and uses no member, so the ranged analysis calls it too. Nothing is stored between calls.
 */
#include "gameui/SpaceCloseAnalysis.h"

#include "components/BehaviourTreeComponent.h"
#include "components/HitPointsComponent.h"
#include "components/SelectableComponent.h"
#include "gamerules/SpaceCloseCombat.h"
#include "logic/EntityInfo.h"
#include "simtypes/BehaviourTree.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <vector>

namespace gameui
{

SpaceCloseAnalysis::SpaceCloseAnalysis(state::EntityManager& entityManager, logic::EntityInfo& entityInfo)
    : entityManager_(entityManager)
    , entityInfo_(entityInfo)
{
}

std::string SpaceCloseAnalysis::outcomeLine(const char* who, float damage, int32_t hitPoints, int32_t maximum)
{
    // The verdict compares with the hit points left, while the percentage below is taken of the
    // full amount. With 4 of 10 left, 3 damage reads "30% Damaged" and 4 reads "Destroyed".
    if (damage >= static_cast<float>(hitPoints))
        return fmt::format("{} Destroyed", who);
    // Taking the larger of the two keeps the result at 100 or below even when a unit has more hit
    // points than its full value.
    const float most = static_cast<float>(std::max(hitPoints, maximum));
    // A value that is not a number (no hit points at all) reads as no damage.
    float percent = most > 0 ? std::rint(damage / most * 100.0f) : 0.0f;
    if (!std::isfinite(percent))
        percent = 0;
    return fmt::format("{} {}% Damaged", who, percent);
}

std::string SpaceCloseAnalysis::describe(const gamerules::SpaceCloseCombat& combat) const
{
    const gamerules::SpaceCloseStrike& attack = combat.getAttackerStrike();
    const gamerules::SpaceCloseStrike& defence = combat.getDefenderStrike();
    const uint32_t attacker = attack.striker;
    const uint32_t defender = attack.victim;
    if (!entityManager_.peek<components::SelectableComponent>(attacker)
        || !entityManager_.peek<components::SelectableComponent>(defender))
        return std::string();
    std::vector<std::string> lines;
    lines.push_back(entityInfo_.getDescriptiveName(attacker));
    lines.push_back(
        fmt::format("Attacking with {}", attack.weapon ? attack.weapon->getDisplayName() : "close combat weapon"));
    lines.push_back("vs.");
    lines.push_back(entityInfo_.getDescriptiveName(defender));
    bool fightsBack = false;
    const auto* tree = entityManager_.peek<components::BehaviourTreeComponent>(defender);
    // A defender counts as fighting back only if its behaviour tree accepts a Charge order.
    if (tree && tree->tree && behaviours::acceptsOrderType(tree->tree->getRoot(), orders::OrderType::Charge)) {
        fightsBack = true;
        lines.push_back(fmt::format(
            "Fighting back with {}", defence.weapon ? defence.weapon->getDisplayName() : "close combat weapon"));
    }
    lines.push_back("Probable Outcome:");
    if (const auto* hitPoints = entityManager_.peek<components::HitPointsComponent>(defender))
        lines.push_back(
            outcomeLine("Defender", combat.getExpectedDefenderLosses(), hitPoints->current, hitPoints->full));
    // Without a defender that fights back, the attacker's line appears only for a loss above
    // rounding noise.
    const float back = combat.getExpectedAttackerLosses();
    if (const auto* hitPoints = entityManager_.peek<components::HitPointsComponent>(attacker))
        if (fightsBack || back > std::numeric_limits<float>::epsilon())
            lines.push_back(outcomeLine("Attacker", back, hitPoints->current, hitPoints->full));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}

} // namespace gameui
