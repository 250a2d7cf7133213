// The long-lived holder of the current local player: built once by the
// composition root, it makes the player at start-up and every window and the
// achievement manager reach the player through it.
#pragma once

#include "scores/LocalPlayer.h"

#include <memory>

namespace scores
{

class LocalPlayerCollection
{
public:
    // legacyKeyText: what the key of an older version's scores file is built from.
    LocalPlayerCollection(const staticmodel::AchievementDefinitions& definitions,
        state::EntityManager& entities, core::PlayerManager& players, scripting::EventManager& events,
        const engine::FileUtils& files, std::string legacyKeyText);
    ~LocalPlayerCollection();
    LocalPlayerCollection(const LocalPlayerCollection&) = delete;
    LocalPlayerCollection& operator=(const LocalPlayerCollection&) = delete;

    // Replaces the current player with one read anew from the scores file.
    void createLocalPlayer(AchievementManager& achievements, components::BlueprintManager& blueprints,
        const staticmodel::CampaignList& campaigns);
    // Null, with an error logged, before createLocalPlayer.
    LocalPlayer* getCurrent() const;
    // Drops the current player (saving its changed statistics).
    void reset() { current_.reset(); }

private:
    const staticmodel::AchievementDefinitions& definitions_;
    state::EntityManager& entities_;
    core::PlayerManager& players_;
    scripting::EventManager& events_;
    const engine::FileUtils& files_;
    // What the key of an older version's scores file is built from.
    std::string legacyKeyText_;
    std::unique_ptr<LocalPlayer> current_;
};

} // namespace scores
