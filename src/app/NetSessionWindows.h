// The multiplayer session's windows: the message window and the window manager's armies
// list, handed to net::NetSession, which knows no window.
#pragma once

#include "net/SessionWindows.h"

#include <functional>
#include <string>

namespace menuui
{
class WindowManager;
}

namespace app
{

class NetSessionWindows : public net::SessionWindows
{
public:
    explicit NetSessionWindows(menuui::WindowManager& windows);

    void showMessage(const std::string& text) override;
    void showMessageAndRun(const std::string& text, const std::string& command) override;
    void showWindow(const std::string& name) override;
    bool setArmiesListUpload(bool upload) override;
    // A run without a window has nobody to close a message: with a failure set, each
    // message goes there instead of to the message window.
    void setFailure(std::function<void(const std::string& text)> failure) { failure_ = std::move(failure); }

private:
    menuui::WindowManager& windows_;
    std::function<void(const std::string&)> failure_;
};

} // namespace app
