// The multiplayer session's windows: the message window and the window manager's armies
// list, handed to net::NetSession, which knows no window.
#pragma once

#include "net/SessionWindows.h"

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

private:
    menuui::WindowManager& windows_;
};

} // namespace app
