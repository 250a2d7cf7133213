// The new-game windows as the game opens them: the sample's session harness with the
// game's own layouts (cs/) in front of the fixture windows, and a factory whose briefing
// starts scenarios on a recording starter instead of the session, so a test sees exactly
// what the session would be asked.
#pragma once

#include "app/SessionTestSupport.h"
#include "net/ScenarioStarter.h"
#include "scores/AchievementManager.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <optional>
#include <string>
#include <vector>

namespace newgametest
{

class RecordingStarter : public net::ScenarioStarter
{
public:
    struct Start {
        std::string path;
        std::string campaignUid;
        state::NewGameSetup setup;
    };

    void startGame(const std::string& path, const std::string& campaignUid, const state::NewGameSetup& setup,
        Completion completion) override
    {
        starts.push_back({ path, campaignUid, setup });
        if (completion)
            completion(succeed);
    }

    std::vector<Start> starts;
    bool succeed = true;
};

struct NewGameWindows {
    explicit NewGameWindows(const std::string& root = testsupport::binaryDir().string() + "/")
        : h(root)
    {
        std::filesystem::create_directories(home.path() / "tessel");
        h.rig.files.setSearchPaths({ (testsupport::binaryDir() / "cs").string() + "/",
            testsupport::fixturePath("windows").string() + "/", "art/sd/", "art/" });
        h.windows.setWindowControllerFactory(factory);
    }

    // A local player (scores from the test's own home), for the completion note.
    scores::LocalPlayer& makeLocalPlayer()
    {
        h.rig.localPlayers.createLocalPlayer(
            achievements, h.sim.blueprintManager, h.sim.mod.getCampaignList());
        return *h.rig.localPlayers.getCurrent();
    }

    bool run(const std::string& script) { return h.sim.commandManager.run(script); }

    template <typename T> T* controller(const std::string& window)
    {
        return h.windows.getWindowController<T>(window);
    }
    template <typename T> T* node(const std::string& window, const std::string& name)
    {
        auto* open = h.windows.getWindowController<menuui::WindowController>(window);
        return open ? dynamic_cast<T*>(t2d::utils::findNodeByName(open->getRootNode(), name)) : nullptr;
    }

    // Scores and settings of this test alone.
    testsupport::TempDir home;
    testsupport::ScopedEnv env { "XDG_DATA_HOME", home.str().c_str() };
    sessiontest::SessionHarness h;
    RecordingStarter starter;
    scores::AchievementManager achievements { h.sim.mod.getAchievementDefinitions(), h.rig.localPlayers };
    wincontrollers::WindowControllerFactory factory { h.sim.mod,
        wincontrollers::WindowControllerFactory::Collaborators { h.sim.commandManager, h.windows,
            h.sim.blueprintManager, h.sim.sideSpecs, h.rig.localPlayers, h.rig.config, h.sim.timer, starter,
            h.sim.armySession, h.rig.artFrames, h.sim.launcherHandler, h.sim.files(), h.sim.weaponSpecs,
            h.sim.fixedArmies, h.rig.helpUnitImages } };
};

} // namespace newgametest
