// What the multiplayer session shows: the message window and the armies list. The server
// side knows no window, so the composition root fills this with the window manager's and
// the message window's calls; tests record them.
#pragma once

#include <string>

namespace net
{

class SessionWindows
{
public:
    virtual ~SessionWindows() = default;

    // The message window with the text.
    virtual void showMessage(const std::string& text) = 0;
    // The message window with the text; the command string runs once it is closed.
    virtual void showMessageAndRun(const std::string& text, const std::string& command) = 0;
    virtual void showWindow(const std::string& name) = 0;
    // Tells the open "armies-list" window whether the force chosen next goes up to the
    // challenge; false when no such window is open.
    virtual bool setArmiesListUpload(bool upload) = 0;
};

} // namespace net
