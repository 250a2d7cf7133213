/*
 * Tests whether a unit keeps its nerve after losing strength to fire or when charged, and
 * estimates the chance that it will. A collector first turns the situation into a list of modifier
 * entries, then the amounts are summed and combined with the unit's quality level. From there the
 * path splits: the tests roll two six-sided dice and raise a LeadershipTest event, while the
 * estimates compute a probability and draw nothing. Tests and estimates share the collectors, so a
 * modifier added there reaches both; the pass threshold, however, is written separately for each
 * and must be changed in both places.
 */
#include "gamerules/NapoleonicLeadership.h"

#include "components/CoverComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/tables/Die.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

#include <algorithm>

namespace gamerules
{

namespace
{

using components::TroopQuality;
using LeaderModifier = LeadershipModifierType;

// These limits match the double rules of the roll: a double 1 always fails and a double 6 always
// passes, each 1 chance in 36, so a pass is never rarer than about 0.028 nor likelier than about
// 0.972.
constexpr float kLowestPassChance = 0.028f;
constexpr float kHighestPassChance = 0.972f;
// The cause sent with the event by leadershipTest. Tests after fire send 0 or 1 instead, so
// listeners can tell the three apart.
constexpr int32_t kCauseCharged = 2;

// The quality level 0 (Levy) .. 4 (Elite); Average without a Quality component.
int32_t qualityLevel(state::EntityManager& entities, uint32_t entity)
{
    const auto* quality = entities.get<components::QualityComponent>(entity);
    return static_cast<int32_t>(quality ? quality->quality : TroopQuality::Average);
}

// Entries may repeat and each occurrence counts, which is how several losses add up.
int32_t sumAmounts(const std::vector<const LeadershipModifierInfo*>& modifiers)
{
    int32_t sum = 0;
    for (const LeadershipModifierInfo* modifier : modifiers)
        sum += modifier->amount;
    return sum;
}

// Adds one entry for the best leader, or nothing when the index is -1.
void addLeader(const LeadershipModifiers& modifiers, logic::CombatInfo& combat, uint32_t tested,
    std::vector<const LeadershipModifierInfo*>& out)
{
    const int32_t index = leaderModifierIndex(combat, tested);
    if (index >= 0)
        out.push_back(&modifiers.get(index));
}

// The complement of the failing condition in leadershipRollFails: failing at 5 - quality or less
// means passing from 6 - quality upwards. With quality 3 and a sum of -2 the dice must show at
// least 5, which is 30 of 36 throws or about 0.83.
float passChance(int32_t quality, int32_t sum)
{
    const int32_t needed = (6 - quality) - sum;
    return std::clamp(twoD6AtLeastProbability(needed), kLowestPassChance, kHighestPassChance);
}

// Rolls the two dice a then b; true when the test failed.
bool roll(int32_t quality, int32_t sum, Die& die)
{
    // The dice are kept apart because the double rules need both faces, not just the total.
    const int32_t a = die.rollD6();
    const int32_t b = die.rollD6();
    return leadershipRollFails(a, b, sum, 5 - quality);
}

} // namespace

// The leader's quality picks the row and its distance the column, so an Elite leader 2 hexes away
// gives General2AwayElite. WithGeneralPoor fills the columns without an entry of their own and
// serves every quality below Average.
int32_t leaderModifierIndex(logic::CombatInfo& combat, uint32_t tested)
{
    int32_t distance = 0;
    int32_t quality = 0;
    if (!combat.findBestLeader(tested, nullptr, distance, quality))
        return -1;
    // A leader is found only nearer than its quality, so no distance exceeds 3.
    const size_t column = static_cast<size_t>(std::clamp(distance, 0, 3));
    static constexpr LeaderModifier ELITE[4]
        = { LeaderModifier::WithGeneralElite, LeaderModifier::AdjacentGeneralElite,
              LeaderModifier::General2AwayElite, LeaderModifier::General3AwayElite };
    static constexpr LeaderModifier VETERAN[4]
        = { LeaderModifier::WithGeneralVeteran, LeaderModifier::AdjacentGeneralVeteran,
              LeaderModifier::General2AwayVeteran, LeaderModifier::WithGeneralPoor };
    static constexpr LeaderModifier AVERAGE[4]
        = { LeaderModifier::WithFriendlyGeneral, LeaderModifier::AdjacentToFriendlyGeneral,
              LeaderModifier::WithGeneralPoor, LeaderModifier::WithGeneralPoor };
    switch (static_cast<TroopQuality>(quality)) {
    case TroopQuality::Elite:
        return static_cast<int32_t>(ELITE[column]);
    case TroopQuality::Veteran:
        return static_cast<int32_t>(VETERAN[column]);
    case TroopQuality::Average:
        return static_cast<int32_t>(AVERAGE[column]);
    default:
        return static_cast<int32_t>(LeaderModifier::WithGeneralPoor);
    }
}

// Adds one entry per lost point and one per hit instead of multiplying, so 2 hits with 2 points
// lost add four entries besides the leader's. Counts of 0 add nothing.
void collectLeadershipModifiersAfterFire(const LeadershipModifiers& modifiers,
    const LeadershipTestRecord& record, logic::CombatInfo& combat,
    std::vector<const LeadershipModifierInfo*>& out)
{
    addLeader(modifiers, combat, record.tested, out);
    for (int32_t i = 0; i < record.lost; ++i)
        out.push_back(&modifiers.get(static_cast<int32_t>(LeaderModifier::CurrentStrengthPointLoss)));
    for (int32_t i = 0; i < record.hits; ++i)
        out.push_back(&modifiers.get(static_cast<int32_t>(LeaderModifier::HitFromShooting)));
}

void collectLeadershipModifiers(const LeadershipModifiers& modifiers, uint32_t tested, uint32_t other,
    int32_t chargeDistance, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions, bool attackedByMounted, std::vector<const LeadershipModifierInfo*>& out)
{
    addLeader(modifiers, combat, tested, out);
    if (const staticmodel::Hex* hex = positions.getHex(tested)) {
        std::vector<uint32_t> inHex;
        positions.getEntitiesInHex(hex, components::componentMask(components::ComponentType::Cover), inHex);
        // One entity with cover in the tested unit's hex is enough, and more of them do not add
        // further entries. A unit that is in no hex skips this check.
        const bool inBuildings = std::any_of(inHex.begin(), inHex.end(), [&](uint32_t id) {
            const auto* cover = entities.get<components::CoverComponent>(id);
            return cover && cover->s != staticmodel::TerrainCover::None;
        });
        if (inBuildings)
            out.push_back(&modifiers.get(static_cast<int32_t>(LeaderModifier::InBuildings)));
    }
    // The charge distance counts only against mounted attackers, and it must match exactly: 3
    // hexes adds nothing beyond FootAttackedByMounted.
    if (attackedByMounted) {
        out.push_back(&modifiers.get(static_cast<int32_t>(LeaderModifier::FootAttackedByMounted)));
        if (chargeDistance == kChargeFrom5Hexes)
            out.push_back(&modifiers.get(static_cast<int32_t>(LeaderModifier::ChargedFrom5Hexes)));
        else if (chargeDistance == kChargeFrom4Hexes)
            out.push_back(&modifiers.get(static_cast<int32_t>(LeaderModifier::ChargedFrom4Hexes)));
        else if (chargeDistance == kChargeFrom2Hexes)
            out.push_back(&modifiers.get(static_cast<int32_t>(LeaderModifier::ChargedFrom2Hexes)));
    }
    // Checked apart from attackedByMounted, so lancers add their entry even when that flag is
    // false. An opponent without a NapoleonicDefence component never does.
    const auto* otherDefence = entities.get<components::NapoleonicDefenceComponent>(other);
    if (otherDefence && otherDefence->troopType == staticmodel::NapoleonicTroopType::Lancers)
        out.push_back(&modifiers.get(static_cast<int32_t>(LeaderModifier::ChargedByLancers)));
}

// The doubles are checked before the sum, so no modifier can override them. Otherwise a total
// equal to the threshold still fails: with threshold 2 and sum -2, a 1 and a 3 give 2 and fail,
// while a 2 and a 3 give 3 and pass.
bool leadershipRollFails(int32_t a, int32_t b, int32_t sum, int32_t threshold)
{
    if (a == 1 && b == 1)
        return true;
    if (a == 6 && b == 6)
        return false;
    return threshold >= a + b + sum;
}

// Returns nothing; the result leaves only through the event, where 1 means failed. Hit points are
// not read here, so the record must already hold the losses.
void leadershipTestAfterFire(const LeadershipModifiers& modifiers, const LeadershipTestRecord& record,
    const staticmodel::World&, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo&, scripting::EventManager& events, Die& die)
{
    std::vector<const LeadershipModifierInfo*> applied;
    collectLeadershipModifiersAfterFire(modifiers, record, combat, applied);
    const bool failed = roll(qualityLevel(entities, record.tested), sumAmounts(applied), die);
    events.raise(scripting::EventArgsUII(
        scripting::EventId::LeadershipTest, record.tested, failed ? 1 : 0, record.targetWasCharging ? 1 : 0));
}

// The event carries 1 for a failure while the return value is true for a pass, so the two have
// opposite senses.
bool leadershipTest(const LeadershipModifiers& modifiers, uint32_t tested, uint32_t other,
    int32_t chargeDistance, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions, scripting::EventManager& events, bool attackedByMounted, Die& die)
{
    std::vector<const LeadershipModifierInfo*> applied;
    collectLeadershipModifiers(
        modifiers, tested, other, chargeDistance, entities, combat, positions, attackedByMounted, applied);
    const bool failed = roll(qualityLevel(entities, tested), sumAmounts(applied), die);
    events.raise(
        scripting::EventArgsUII(scripting::EventId::LeadershipTest, tested, failed ? 1 : 0, kCauseCharged));
    return !failed;
}

// Takes the same inputs as leadershipTest apart from the die and the event manager, so a caller
// can weigh a charge before anything is rolled.
float leadershipPassChance(const LeadershipModifiers& modifiers, uint32_t tested, uint32_t other,
    int32_t chargeDistance, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions, bool attackedByMounted)
{
    std::vector<const LeadershipModifierInfo*> applied;
    collectLeadershipModifiers(
        modifiers, tested, other, chargeDistance, entities, combat, positions, attackedByMounted, applied);
    return passChance(qualityLevel(entities, tested), sumAmounts(applied));
}

// The hits and losses in the record may be assumed ones, since nothing here checks them against
// the unit.
float leadershipPassChanceAfterFire(const LeadershipModifiers& modifiers, const LeadershipTestRecord& record,
    const staticmodel::World&, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo&)
{
    std::vector<const LeadershipModifierInfo*> applied;
    collectLeadershipModifiersAfterFire(modifiers, record, combat, applied);
    return passChance(qualityLevel(entities, record.tested), sumAmounts(applied));
}

} // namespace gamerules
