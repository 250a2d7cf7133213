// Lets an outside launcher start the game straight into one job: open a
// challenge, start a scenario at once with the computer playing the sides it
// names, choose a force for multiplayer, or send the content description. It
// reads the launch options once at the end of start-up, opens the matching
// window or starts the scenario, answers the windows' questions about how the
// game was launched, makes the game exit instead of returning to its menus
// when the job came from outside, and tells the launcher when a challenge run
// closed.
#pragma once

#include "core/LaunchOptions.h"
#include "net/ScenarioStarter.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>

namespace armies
{
class ArmySession;
class FixedArmies;
} // namespace armies
namespace engine
{
class FileUtils;
}
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
}

namespace net
{

class LauncherHandler
{
public:
    // Opens a window by name; the composition root hands in the window manager's.
    using ShowWindow = std::function<void(const std::string& name)>;

    // The scenario's sides are read through files and the mod's campaigns; a campaign
    // start hands its fixed forces to the army session.
    LauncherHandler(scripting::CommandManager& commands, const staticmodel::Mod& mod, engine::FileUtils& files,
        armies::ArmySession& armySession, armies::FixedArmies& fixedArmies);
    // Without the armies: a campaign start hands on no forces.
    LauncherHandler(
        scripting::CommandManager& commands, const staticmodel::Mod& mod, engine::FileUtils& files);
    LauncherHandler(const LauncherHandler&) = delete;
    LauncherHandler& operator=(const LauncherHandler&) = delete;

    // The run's launch options (a copy is kept); every option is empty until then.
    void setLaunchOptions(const core::LaunchOptions& options) { options_ = options; }
    const core::LaunchOptions& getLaunchOptions() const { return options_; }
    // What starts the scenarios (the session, built after the handler).
    void setSession(ScenarioStarter& session) { starter_ = &session; }
    // Without it no window opens (a run without windows).
    void setShowWindow(ShowWindow showWindow) { showWindow_ = std::move(showWindow); }

    // Called once at the end of start-up: parses the computer's sides, then lets
    // the first launch mode set take over the first screen, in the order
    // content description, challenge, force builder, local start. True when one
    // did; false leaves the start menu to the caller.
    bool handleLaunchOptions();
    // Starts the scenario whose state file is path ("data/.../state.json") with
    // every side that has a code at Hard and the computer's sides played by the
    // computer; a scenario of a campaign with optional forces gets the campaign's core
    // force and the scenario's first optional force. A start that fails ends the run: the launcher asked for this
    // scenario alone, and a run left waiting in a menu (or, without a window, in
    // nothing) never tells it; the reason is kept for the exit.
    void startGame(const std::string& path);
    // Why the scenario asked for could not be started; empty while it could.
    const std::string& getStartFailure() const { return startFailure_; }
    // When a launcher gave the job (a challenge, a scenario to start, the force
    // builder or the content description): runs "exit();" and answers true.
    bool exitIfLaunchedExternally();
    // A challenge, a scenario to start or the force builder was given (the
    // content description alone does not count).
    bool isExternalLaunch() const;
    // A challenge was given and no scenario to start.
    bool isChallengeLaunch() const;
    // At exit, for a challenge run: the local time ("%Y-%m-%dT%H:%M:%S", no line end)
    // goes to "challenge-close-times/<challenge id>.txt" in the Library, for the
    // launcher; false when nothing was written (no challenge, or the write failed).
    bool recordChallengeCloseTime();
    // The file text of a local time.
    static std::string formatCloseTime(const std::tm& localTime);
    bool isAISide(int32_t side) const { return aiSides_.count(side) != 0; }
    const std::set<int32_t>& getAISides() const { return aiSides_; }

    // The side list "1,,x,-2,3" as {1, 3}: each piece read as a decimal number
    // at its start (blanks and a sign allowed, the rest ignored); empty pieces,
    // pieces that do not start with a number and negative numbers are passed over.
    static std::set<int32_t> parseAISides(const std::string& text);

private:
    void showWindow(const std::string& name);
    // Hands the campaign's core force and the scenario's first optional force to the army
    // session when the scenario belongs to a campaign with optional forces.
    void handOnCampaignForces(const std::string& path);

    scripting::CommandManager& commands_;
    const staticmodel::Mod& mod_;
    engine::FileUtils& files_;
    armies::ArmySession* armySession_ = nullptr;
    armies::FixedArmies* fixedArmies_ = nullptr;
    ScenarioStarter* starter_ = nullptr;
    ShowWindow showWindow_;
    core::LaunchOptions options_;
    std::set<int32_t> aiSides_;
    std::string startFailure_;
};

} // namespace net
