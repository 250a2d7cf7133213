// The controller of the window "multiplayer": the player's games on the game server in five
// lists by status, the chosen game's sides and turn, one action button whose meaning follows
// the list, the issue-challenge panel, log-out and a busy spinner. It logs in by itself when a
// user name is known, hands a failed log-in to the log-in window and fetches the shown list
// again 300 frames after each fill. Made by the window controller factory.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace art
{
class FrameAnimationManager;
}
namespace core
{
class Config;
}
namespace engine
{
class FileUtils;
class SpriteFrameCache;
} // namespace engine
namespace engine::ui
{
class Button;
class ImageView;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace armies
{
class ArmySession;
}
namespace net
{
class Challenge;
class Client;
class LauncherHandler;
class NetSession;
class NetworkGameStarter;
class PlayerList;
class ScenarioStarter;
class SessionWindows;
} // namespace net
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace staticmodel
{
class Mod;
class SideSpecList;
} // namespace staticmodel
namespace t2d::utils
{
class SelectableList;
}

namespace wincontrollers
{

class AnimatedSprite;
class IssueChallengeView;

class MultiplayerController : public menuui::WindowController
{
public:
    // The five lists, by their index in the status list.
    enum Status : int { OpenChallenges = 0, SentChallenges = 1, MyTurn = 2, OpponentsTurn = 3, Results = 4 };
    static constexpr int kStatusCount = 5;
    // Frames between a fill and the next fetch of the shown list.
    static constexpr int kRefreshFrames = 300;

    // What the window works with; each outlives the window.
    struct Collaborators {
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        net::Client& client;
        core::Config& config;
        const staticmodel::Mod& mod;
        net::PlayerList& players;
        staticmodel::SideSpecList& sideSpecs;
        scripting::Timer& timer;
        // The spinner's animation; used while constructing only.
        art::FrameAnimationManager& animations;
        net::NetSession& session;
        // The launch options: a launch challenge hides the window, a launch user name logs in.
        net::LauncherHandler& launcher;
        const engine::FileUtils& files;
        // The side flags are looked up here.
        const engine::SpriteFrameCache& spriteFrames;
        // The folder that holds "data/", with a closing slash; empty: the executable's folder.
        std::string dataRoot = {};
        // What starts and continues the games; without all three the play action only logs.
        net::ScenarioStarter* starter = nullptr;
        armies::ArmySession* armySession = nullptr;
        std::function<void(const std::string&, std::function<void(bool)>)> loadSavedGame = {};
    };

    MultiplayerController(engine::ui::Widget* root, const Collaborators& with);
    ~MultiplayerController() override;

    void onClose() override;
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;
    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void update(float dt) override;

    // The selected status's list from the client's cached lists, and from the server again
    // when refetch is set; the action button's title follows.
    void statusSelectionChanged(bool refetch);
    // The fills of the lists from the client's cached lists; each arms the refresh timer.
    void fillOpenChallenges();
    void fillSentChallenges();
    // "My Turn" or "Opponent's Turn", whichever status is selected.
    void fillTurnChallenges();
    void fillResults();

    void setDetailsEnabled(bool enabled);
    void showChallengeDetails(const std::shared_ptr<net::Challenge>& challenge);
    void scheduleRefresh();
    void cancelRefresh();
    // Fetches the selected status's stage again.
    void refresh();

    // The commands "play", "logOut" and "deleteChallenge".
    void play();
    void logOut();
    void deleteChallenge(uint32_t index);
    // The issue-challenge panel's callback: the new challenge is among the sent ones.
    void challengeIssued();
    // The multiplayer session's verdict on a log-in.
    void authenticated(bool success, const std::string& message, int32_t result);

    // The multiplayer session's start and continue callbacks (through the shared starter).
    void startGame(const net::Challenge& challenge);
    void continueGame(const net::Challenge& challenge);
    // Null when the window was built without a scenario starter.
    net::NetworkGameStarter* getGameStarter() const { return gameStarter_.get(); }

    // The label under a challenge row's date: "%H:%M" today, "%b %-d" within the year, else "%b %Y".
    static std::string lastUpdateLabel(int64_t lastUpdate, int64_t now);
    // The spinner's opacity after busy seconds: hidden for a second, then fading in over half a second.
    static int spinnerOpacity(float busySeconds);

    // False when the window stayed inert (logged out, or a list panel missing).
    bool isBound() const { return bound_; }
    int getSelectedStatus() const;
    int getShownList() const { return shownList_; }
    const std::shared_ptr<net::Challenge>& getShownChallenge() const { return shownChallenge_; }
    bool isRefreshScheduled() const;
    float getSpinnerTime() const { return spinnerTime_; }
    t2d::utils::SelectableList* getStatusList() const { return statusList_.get(); }
    t2d::utils::SelectableList* getChallengeList() const { return challengeList_.get(); }
    t2d::utils::SelectableList* getResultList() const { return resultList_.get(); }
    IssueChallengeView* getIssueChallengeView() const { return issueView_.get(); }
    AnimatedSprite* getSpinner() const { return spinner_.get(); }

private:
    // The challenge at the index of the status's list in the client; null when none.
    std::shared_ptr<net::Challenge> challengeAt(int status, int index) const;
    int challengeCount(int status) const;
    void fill(int status);
    void fillRow(int status, int index, const net::Challenge& challenge);
    // Lists the status's stage; the reply fills that list while it is still the selected one.
    void listStage(int status);
    void statusTouched(engine::Ref* sender, bool ended);
    void challengeTouched(engine::Ref* sender, bool ended, bool results);
    void accept();
    void cancel();
    void playGame(int status);
    void showFlag(engine::ui::ImageView* image, const std::string& code);
    std::string titleOf(const std::string& scenarioPath);
    void switchToLogIn();
    std::string dataDirectory() const;

    engine::RefPtr<engine::ui::Widget> root_;
    Collaborators with_;
    bool bound_ = false;
    bool commandsAdded_ = false;

    engine::ui::Widget* challengePanel_ = nullptr;
    engine::ui::Widget* resultPanel_ = nullptr;
    engine::ui::Button* playButton_ = nullptr;
    engine::ui::Text* playCaption_ = nullptr;
    engine::ui::Widget* logOutButton_ = nullptr;
    engine::ui::Text* scenarioHeading_ = nullptr;
    engine::ui::Text* opponentHeading_ = nullptr;
    engine::ui::Text* lastUpdateHeading_ = nullptr;
    engine::ui::Text* sideYouText_ = nullptr;
    engine::ui::Text* sideOpponentText_ = nullptr;
    engine::ui::ImageView* sideYouImage_ = nullptr;
    engine::ui::ImageView* sideOpponentImage_ = nullptr;
    engine::ui::Text* turnLabel_ = nullptr;
    engine::ui::Text* turnText_ = nullptr;
    engine::ui::ImageView* listsBackground_ = nullptr;
    engine::ui::ImageView* issueBackground_ = nullptr;
    engine::ui::Text* displayName_ = nullptr;

    int shownList_ = OpenChallenges;
    // Shared records of the challenge cache: log-out empties the cache, and these stay whole.
    std::shared_ptr<net::Challenge> shownChallenge_;
    uint32_t refreshTimerId_;
    float spinnerTime_ = 0;

    std::unique_ptr<t2d::utils::SelectableList> statusList_;
    std::unique_ptr<t2d::utils::SelectableList> challengeList_;
    std::unique_ptr<t2d::utils::SelectableList> resultList_;
    std::unique_ptr<IssueChallengeView> issueView_;
    std::unique_ptr<AnimatedSprite> spinner_;
    std::unique_ptr<net::SessionWindows> sessionWindows_;
    std::unique_ptr<net::NetworkGameStarter> gameStarter_;
    // Replies and timers that come after the window is gone find it expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace wincontrollers
