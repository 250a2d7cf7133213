// What the score tests share: a Library directory of the test's own, the sample
// mod's simulation graph (its entity store, players and events) and the local
// player collection and achievement manager the game builds over it.
#pragma once

#include "app/HeadlessSimulation.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/LocalScores.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>

namespace scorestest
{

class ScoresSetup
{
public:
    // root: the game's folder holding "data/" (the build folder by default); the art
    // is always the build's.
    // legacyKeyText: what the key of an older version's scores file is built from.
    explicit ScoresSetup(const std::string& root = testsupport::binaryDir().string() + "/",
        const std::string& legacyKeyText = scores::LocalScores::kDefaultKeyText)
        : env_("XDG_DATA_HOME", home_.str().c_str())
        , sim_(root, testsupport::binaryDir().string() + "/art/")
        , players_(sim_.objects().mod.getAchievementDefinitions(), sim_.objects().entityManager,
              sim_.objects().playerManager, sim_.objects().eventManager, sim_.files(), legacyKeyText)
        , achievements_(sim_.objects().mod.getAchievementDefinitions(), players_)
    {
        std::filesystem::create_directories(library());
    }

    std::filesystem::path library() const { return home_.path() / "tessel"; }
    std::filesystem::path scoresFile() const { return library() / "local-scores.json"; }
    void putScores(const std::string& text) const { testsupport::writeFile(scoresFile(), text); }
    void putFixture(const std::string& name) const
    {
        putScores(testsupport::readFile(testsupport::fixturePath("scores/" + name)));
    }

    // A player read anew from the Library directory, replacing the one before.
    scores::LocalPlayer& create()
    {
        players_.createLocalPlayer(
            achievements_, sim_.objects().blueprintManager, sim_.objects().mod.getCampaignList());
        return *players_.getCurrent();
    }

    app::HeadlessSimulation& sim() { return sim_; }
    app::SimulationObjects& objects() { return sim_.objects(); }
    scores::LocalPlayerCollection& players() { return players_; }
    scores::AchievementManager& achievements() { return achievements_; }

private:
    testsupport::TempDir home_;
    testsupport::ScopedEnv env_;
    app::HeadlessSimulation sim_;
    scores::LocalPlayerCollection players_;
    scores::AchievementManager achievements_;
};

} // namespace scorestest
