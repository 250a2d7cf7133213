// What the replay of remote turns asks of the layers above the simulation: the
// session loads the states that came from the server, the in-game interface
// refreshes its status line and the message window tells the player. The
// composition root fills it; headless runs and tests without a window hand in
// their own or none (the replay then loads and shows nothing).
#pragma once

#include <string>

namespace systems
{

class ReplayHost
{
public:
    virtual ~ReplayHost() = default;

    // Loads a file of the saved-games folder once the current frame is over (the
    // replay asks from inside timers and server replies).
    virtual void loadGame(const std::string& fileName) = 0;
    // The status line read the replay mode again.
    virtual void updateStatusText() = 0;
    // The message window with the text; the command string runs once it is closed.
    virtual void showMessageAndRun(const std::string& text, const std::string& command) = 0;
};

} // namespace systems
