// The campaign windows over the sample mod with three more campaigns (five scenarios
// without forces, five all offering forces, two without a primary side), the game's own
// layouts in front of the fixture windows, and the player's scores and army histories
// put into the test's Library from fixtures.
#pragma once

#include "core/SavedGamePaths.h"
#include "net/ArmySession.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "support/TestSupport.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace campaigntest
{

struct CampaignWindows {
    CampaignWindows()
        : patched("campaigns/five-scenarios.json")
        , w(std::make_unique<newgametest::NewGameWindows>(patched.root()))
    {
    }

    // The scores fixture as the player's local scores, and the player read from them.
    void putScores(const std::string& fixture)
    {
        testsupport::writeFile(w->home.path() / "tessel" / "local-scores.json",
            testsupport::readFile(testsupport::fixturePath("scores/" + fixture)));
    }
    // The history fixture as the campaign army save of that name, which the army session
    // names as its history.
    void putHistory(const std::string& fixture, const std::string& saveName)
    {
        std::filesystem::create_directories(core::getCampaignsDirectory());
        testsupport::writeFile(core::getCampaignSavePath(saveName),
            testsupport::readFile(testsupport::fixturePath("armies/" + fixture)));
        w->h.sim.armySession.setHistorySaveName(saveName);
    }
    const staticmodel::Campaign* campaign(const std::string& uid) const
    {
        return w->h.sim.mod.getCampaignList().findByUid(uid);
    }

    sessiontest::PatchedSampleRoot patched;
    std::unique_ptr<newgametest::NewGameWindows> w;
};

} // namespace campaigntest
