// The first window's code: the resume button and its command (the autosaved game, else the
// army of a campaign's autosave), the link commands, the menu music, the news feed that
// marks the news button, the version label and, a frame after opening, the change log
// once after each update. The other buttons are the layout's own scripts.
#pragma once

#include "menuui/WindowController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace core
{
class Config;
}
namespace engine
{
class FileUtils;
}
namespace menuui
{
class WindowManager;
}
namespace platform
{
class AddressOpener;
}
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace sound
{
class MusicPlayer;
}
namespace staticmodel
{
class Mod;
}
namespace wrappers
{
class WHttpClient;
class WHttpRequest;
class WHttpResponse;
} // namespace wrappers

namespace wincontrollers
{

class StartMenuController : public menuui::WindowController
{
public:
    static constexpr const char* kOwner = "StartMenuController";
    static constexpr const char* kNewsTag = "newsfeed";

    // Loads a file of the saved-games folder; the callback gets whether it loaded.
    using SavedGameLoader = std::function<void(const std::string& fileName, std::function<void(bool)> done)>;

    struct Collaborators {
        scripting::CommandManager& commands;
        scripting::Timer& timer;
        menuui::WindowManager& windows;
        core::Config& config;
        components::BlueprintManager& blueprints;
        const staticmodel::Mod& mod;
        // Finds "data/changelog.json".
        const engine::FileUtils& files;
        // Each may be missing (a run without sound or network): that part is left out.
        SavedGameLoader loadSavedGame = {};
        sound::MusicPlayer* music = nullptr;
        wrappers::WHttpClient* http = nullptr;
        platform::AddressOpener* addresses = nullptr;
        // https addresses fixed by the build; empty: nothing is sent or opened.
        std::string newsFeedAddress = {};
        std::string storeAddress = {};
        std::string websiteAddress = {};
    };

    // The addresses the build was configured with.
    static std::string builtNewsFeedAddress();
    static std::string builtStoreAddress();
    static std::string builtWebsiteAddress();

    // What a news-feed reply body holds.
    struct NewsReply {
        // The JSON parser's error code; 0 when the body parsed.
        int parseError = 0;
        // Both members present as integers.
        bool valid = false;
        int latestId = 0;
        int popupId = 0;
    };
    static NewsReply readNewsReply(const std::vector<char>& body);

    StartMenuController(engine::ui::Widget* root, Collaborators collaborators);
    // Empties the pending news reply's callback: a reply already queued calls nothing.
    ~StartMenuController() override;

    engine::ui::Widget* getRootNode() override { return root_; }

    void startMenuResume();
    void startMenuMoreGames();
    void startMenuMoreGamesURL(const std::string& address);
    void startMenuNewsfeed();
    void onNewsfeedResponse(wrappers::WHttpClient* client, wrappers::WHttpResponse* response);
    void showChangeLogIfUpdated();

    bool hasPendingRequest() const { return request_ != nullptr; }

private:
    void openAddress(const std::string& address);

    engine::ui::Widget* root_;
    Collaborators with_;
    std::shared_ptr<wrappers::WHttpRequest> request_;
};

} // namespace wincontrollers
