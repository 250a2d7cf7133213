/*
 * Keeps count of the computer units the local player destroys. The constructor loads the saved
 * counts and then subscribes to destruction events; each event may raise a count and the no-loss
 * streak, and the new numbers go straight to the achievement manager. A raised count also sets
 * unsaved_, which stays set until markSaved is called, as write does not clear it. The streak is
 * not written.
 */
#include "scores/PlayerStats.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "core/PlayerManager.h"
#include "events/EventManager.h"
#include "scores/AchievementManager.h"
#include "state/EntityManager.h"
#include "staticmodel/AchievementDefinitions.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace scores
{

PlayerStats::PlayerStats(const staticmodel::AchievementDefinitions& definitions,
    state::EntityManager& entities, core::PlayerManager& players, scripting::EventManager& events,
    const rapidjson::Value* saved, AchievementManager& achievements, const std::string& fileName)
    : definitions_(definitions)
    , entities_(entities)
    , players_(players)
    , events_(events)
    , achievements_(achievements)
{
    // A null saved value leaves the counts empty without a warning. Data of the wrong type sets
    // skippedAny_, and the rest is still used.
    if (saved && saved->IsObject()) {
        auto found = saved->FindMember("aiUnitsDestroyed");
        if (found != saved->MemberEnd() && found->value.IsObject()) {
            for (const auto& member : found->value.GetObject()) {
                const std::string name(member.name.GetString(), member.name.GetStringLength());
                if (!member.value.IsInt()) {
                    logger_log(3, "PlayerStats: '%s': the count of '%s' is not an integer (skipped)",
                        fileName.c_str(), name.c_str());
                    skippedAny_ = true;
                    continue;
                }
                // A name listed twice keeps the later integer count.
                destroyed_[name] = member.value.GetInt();
            }
        } else if (found != saved->MemberEnd()) {
            logger_log(
                3, "PlayerStats: '%s': \"aiUnitsDestroyed\" is not an object (skipped)", fileName.c_str());
            skippedAny_ = true;
        }
    } else if (saved) {
        logger_log(3, "PlayerStats: '%s': \"stats\" is not an object (skipped)", fileName.c_str());
        skippedAny_ = true;
    }
    // The callback holds this object's address, and the same address identifies the subscription
    // when the destructor removes it. Subscribing comes last, once the saved counts are in place.
    events_.subscribe(scripting::EventId::EntityWillBeDestroyed, this,
        [this](unsigned entityID, unsigned attackerID) { onEntityWillBeDestroyed(entityID, attackerID); });
}

PlayerStats::~PlayerStats()
{
    // Without this the event manager would keep a callback into a destroyed object.
    events_.unsubscribe(scripting::EventId::EntityWillBeDestroyed, this);
}

void PlayerStats::onEntityWillBeDestroyed(unsigned entityID, unsigned attackerID)
{
    const auto* victim = entities_.peek<components::AllegianceComponent>(entityID);
    const auto* attacker = entities_.peek<components::AllegianceComponent>(attackerID);
    // When either side of the event has no allegiance, neither the counts nor the streak change.
    if (!victim || !attacker)
        return;
    const uint32_t local = players_.getLocalPlayerId();
    // Only computer units of another side count; destroying one's own units or those of a player
    // who is not a computer does not.
    if (attacker->side == local && victim->side != local && players_.isAIPlayer(victim->side)) {
        const components::Blueprint* blueprint = entities_.getBlueprint(entityID);
        if (!blueprint)
            return;
        const components::Blueprint* named = blueprint->getNamedBlueprint();
        // A kind without a name has no achievement entry; it still counts for the run.
        if (named) {
            const std::string& name = named->getName();
            // Only kinds named by an achievement definition are counted and saved.
            for (const auto& entry : definitions_.getUnitsDestroyedAchievements()) {
                if (entry.getBlueprint() != name)
                    continue;
                // A kind not yet in the map starts from 0; a saved count of 9 becomes 10, and 10
                // is what the achievement manager receives.
                const int count = ++destroyed_[name];
                unsaved_ = true;
                logger_log(2, "PlayerStats: %d %s have been destroyed.", count, name.c_str());
                achievements_.awardUnitsDestroyed(name, count);
                // Stops at the first match, so two definitions naming the same kind still raise
                // the count by one.
                break;
            }
        }
        ++noLossStreak_;
        logger_log(2, "%d AI units have been destroyed with no loss", noLossStreak_);
        achievements_.awardDestroyedNoLoss(noLossStreak_);
        return;
    }
    // Only a loss to a computer player ends the streak; a unit lost to another attacker leaves it
    // running.
    if (victim->side == local && players_.isAIPlayer(attacker->side))
        noLossStreak_ = 0;
}

void PlayerStats::write(CompactJsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("aiUnitsDestroyed");
    writer.StartObject();
    for (const auto& [name, count] : destroyed_) {
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writer.Int(count);
    }
    writer.EndObject();
    writer.EndObject();
}

int PlayerStats::getDestroyedCount(const std::string& blueprint) const
{
    // Looks up with find because operator[] would add a zero entry, which write would then put in
    // the file.
    auto found = destroyed_.find(blueprint);
    return found == destroyed_.end() ? 0 : found->second;
}

} // namespace scores
