/*
 * Holds what every local player is built from, so createLocalPlayer can make a fresh one from that
 * and its three arguments. The referenced objects have to stay alive as long as players are
 * created here.
 */
#include "scores/LocalPlayerCollection.h"

#include "t2d/utils/logger.h"

#include <utility>

namespace scores
{

LocalPlayerCollection::LocalPlayerCollection(const staticmodel::AchievementDefinitions& definitions,
    state::EntityManager& entities, core::PlayerManager& players, scripting::EventManager& events,
    const engine::FileUtils& files, std::string legacyKeyText)
    : definitions_(definitions)
    , entities_(entities)
    , players_(players)
    , events_(events)
    , files_(files)
    , legacyKeyText_(std::move(legacyKeyText))
{
}

LocalPlayerCollection::~LocalPlayerCollection() = default;

void LocalPlayerCollection::createLocalPlayer(AchievementManager& achievements,
    components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns)
{
    // The old player goes first: it writes its changed statistics, which the new one reads.
    current_.reset();
    current_ = std::make_unique<LocalPlayer>(definitions_, entities_, players_, events_, achievements,
        blueprints, campaigns, files_, legacyKeyText_);
}

// The null is passed on after the log line, so callers have to check for it. The pointer stays
// owned here and goes stale at the next createLocalPlayer or reset.
LocalPlayer* LocalPlayerCollection::getCurrent() const
{
    if (!current_)
        logger_log(4, "Current local player requested too early.");
    return current_.get();
}

} // namespace scores
