// Whether the game was started by an external launcher (a challenge or a scenario
// named on the command line), in which case closing the game ends the run rather
// than going back to the menus.
#pragma once

namespace scripting
{
class CommandManager;
}

namespace net
{

class LauncherHandler
{
public:
    explicit LauncherHandler(scripting::CommandManager& commands);
    LauncherHandler(const LauncherHandler&) = delete;
    LauncherHandler& operator=(const LauncherHandler&) = delete;

    // Set by the launch-option handling when a launcher started the game.
    void setLaunchedExternally(bool launched) { launchedExternally_ = launched; }
    bool isLaunchedExternally() const { return launchedExternally_; }
    // When a launcher started the game: runs "exit();" and answers true.
    bool exitIfLaunchedExternally();

private:
    scripting::CommandManager& commands_;
    bool launchedExternally_ = false;
};

} // namespace net
