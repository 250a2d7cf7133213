// The start menu as the game opens it, over the sample's session harness with the game's
// layouts (cs/) in front of the fixture windows: the real session resumes, the music
// player plays into a probe, the news feed is answered by a scripted transport and the
// links go to a probe launcher. The addresses are fixed here, as a build would fix them.
#pragma once

#include "app/SessionTestSupport.h"
#include "core/Config.h"
#include "core/SavedGamePaths.h"
#include "platform/AddressOpener.h"
#include "platform/ScriptedTransport.h"
#include "platform/TrackOutput.h"
#include "platform/WHttpClient.h"
#include "sound/MusicPlayer.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/StartMenuController.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace startmenutest
{

// Names under .test are reserved for testing and do not belong to real hosts. The tests compare
// requests and launches with these constants, so the values only need to differ from each other.
inline constexpr const char* kNewsAddress = "https://news.test/news-feed/?json=1";
inline constexpr const char* kStoreAddress = "https://store.test/maker";
inline constexpr const char* kWebsiteAddress = "https://maker.test/";

// Plays nothing; says whether a track plays.
class MenuTrackOutput : public platform::TrackOutput
{
public:
    // A start is recorded and reported as successful, so the player believes that the track runs.
    // The tests count the recorded paths to see whether an opening began any music.
    bool startTrack(const std::string& path, uint64_t) override
    {
        started.push_back(path);
        playing = true;
        return true;
    }
    void stopTrack() override { playing = false; }
    bool isTrackPlaying() const override { return playing; }
    // The callback is dropped, so no track ever reports its end, and one that was started counts
    // as playing until it is stopped.
    void setFinishedCallback(FinishedCallback) override { }

    std::vector<std::string> started;
    bool playing = false;
};

// The game's factory, but the start menu gets the test's addresses.
class StartMenuFactory : public wincontrollers::WindowControllerFactory
{
public:
    // The base keeps its own collaborators, so a copy is held here for building the start menu.
    // The mod is held by reference and has to outlive the factory.
    StartMenuFactory(const staticmodel::Mod& mod, const Collaborators& collaborators)
        : WindowControllerFactory(mod, collaborators)
        , mod_(mod)
        , with_(collaborators)
    {
    }

protected:
    std::unique_ptr<menuui::WindowController> makeController(const std::string& windowName,
        engine::ui::Widget* root, bool isSmallVariant, bool isMobileVariant) const override
    {
        // Any other window is left to the base, so windows opened from the menu get the
        // controllers the game gives them.
        if (windowName != "start-menu")
            return WindowControllerFactory::makeController(windowName, root, isSmallVariant, isMobileVariant);
        // The collaborators are filled in by position. The last three are all addresses of one
        // type, so swapping them would still compile and send a link to the wrong place: news
        // first, then store, then website.
        return std::make_unique<wincontrollers::StartMenuController>(root,
            wincontrollers::StartMenuController::Collaborators { with_.commands, with_.timer, with_.windows,
                with_.config, with_.blueprints, mod_, with_.files, with_.loadSavedGame, with_.music,
                with_.http, with_.addresses, kNewsAddress, kStoreAddress, kWebsiteAddress });
    }

private:
    const staticmodel::Mod& mod_;
    Collaborators with_;
};

struct StartMenuWindows {
    explicit StartMenuWindows(const std::vector<std::string>& extraLayoutFolders = {})
    {
        std::filesystem::create_directories(home.path() / "tessel");
        h.rig.searchShippedLayouts(extraLayoutFolders);
        h.windows.setWindowControllerFactory(factory);
        // The answer is read from the member when a request is answered, not when this is set up.
        // A test can therefore assign a reply after construction, as long as it does so before the
        // menu opens.
        transport->setResponder([this](const wrappers::ScriptedTransport::Sent&) { return reply; });
    }
    // The windows must go while all members still exist. The music player, the client and the
    // opener are declared after the harness and so are destroyed before it, and the controllers
    // refer to them.
    ~StartMenuWindows() { h.windows.closeAllWindows(); }

    // Opens the start menu; its change-log check waits for the next frame.
    void open() { h.windows.showWindow("start-menu"); }
    // A frame of the game: the scheduler (replies, the window manager), then the frame's timers.
    void frame()
    {
        // The order matters: waiting replies are delivered first, then the timers of the frame
        // run. One call is therefore enough both for a news reply and for the delayed change-log
        // check.
        h.rig.frame();
        h.sim.timer.tickFrame();
    }
    wincontrollers::StartMenuController* menu()
    {
        return h.windows.getWindowController<wincontrollers::StartMenuController>("start-menu");
    }
    template <typename T> T* node(const std::string& window, const std::string& name)
    {
        auto* open = h.windows.getWindowController<menuui::WindowController>(window);
        // Null stands for a closed window, an unknown name and a node of another type alike, so
        // callers check the result before using it.
        return open ? dynamic_cast<T*>(t2d::utils::findNodeByName(open->getRootNode(), name)) : nullptr;
    }
    bool visible(const std::string& name)
    {
        engine::Node* found = node<engine::Node>("start-menu", name);
        // A node that does not exist counts as not visible, so a negative check alone does not
        // prove that the node is there.
        return found && found->isVisible();
    }
    void putAutosave(const std::string& text)
    {
        std::filesystem::create_directories(core::getSavedGamesDirectory());
        testsupport::writeFile(std::filesystem::path(core::getSavedGamesDirectory()) / "autosave.json", text);
    }
    void putCampaignAutosave(const std::string& fixture)
    {
        std::filesystem::create_directories(core::getCampaignsDirectory());
        // The fixture is copied under the autosave's name, which is the name that resuming looks
        // for.
        testsupport::writeFile(core::getCampaignSavePath("autosave.json"),
            testsupport::readFile(testsupport::fixturePath("armies/" + fixture)));
    }
    const wrappers::ScriptedTransport& sentRequests() const { return *transport; }

    testsupport::TempDir home;
    // The variable has to be set before the harness below is built, and it needs the folder above,
    // so the order of these members is part of the setup.
    testsupport::ScopedEnv env { "XDG_DATA_HOME", home.str().c_str() };
    sessiontest::SessionHarness h;
    MenuTrackOutput output;
    sound::MusicPlayer music { h.rig.config, output, testsupport::binaryDir().string() + "/" };
    // Unless a test sets another reply, each request ends as a failed transfer and leaves the news
    // settings empty.
    wrappers::ScriptedTransport::Reply reply { -1, "", "no network in tests" };
    // The client on the next line takes ownership. This pointer is kept only to look at what was
    // sent, must not be deleted here, and is valid as long as the client lives.
    wrappers::ScriptedTransport* transport = new wrappers::ScriptedTransport;
    wrappers::WHttpClient http { h.rig.app.getDirector().getScheduler(),
        std::unique_ptr<wrappers::ScriptedTransport>(transport) };
    std::vector<std::vector<std::string>> launched;
    // The arguments are recorded and the launch reported as successful; no program is started.
    platform::AddressOpener addresses { [this](const std::vector<std::string>& arguments) {
        launched.push_back(arguments);
        return true;
    } };
    std::vector<std::string> loads;
    // The factory comes last because it binds to nearly everything above it, including the music
    // player, the client and the opener.
    StartMenuFactory factory { h.sim.mod,
        wincontrollers::WindowControllerFactory::Collaborators { h.sim.commandManager, h.windows,
            h.sim.blueprintManager, h.sim.sideSpecs, h.rig.localPlayers, h.rig.config, h.sim.timer, h.session,
            h.sim.armySession, h.rig.artFrames, h.sim.launcherHandler, h.sim.files(), h.sim.weaponSpecs,
            h.sim.fixedArmies, h.rig.helpUnitImages,
            [this](const std::string& name, std::function<void(bool)> done) {
                // The name is noted before the real session takes over, so a load that fails is
                // recorded too.
                loads.push_back(name);
                h.session.loadSavedGame(name, std::move(done));
            },
            &music, &http, &addresses } };
};

} // namespace startmenutest
