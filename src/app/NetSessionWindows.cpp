#include "app/NetSessionWindows.h"

#include "menuui/WindowManager.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/MessageController.h"

namespace app
{

NetSessionWindows::NetSessionWindows(menuui::WindowManager& windows)
    : windows_(windows)
{
}

void NetSessionWindows::showMessage(const std::string& text)
{
    if (failure_) {
        failure_(text);
        return;
    }
    wincontrollers::MessageController::showMessage(text);
}

void NetSessionWindows::showMessageAndRun(const std::string& text, const std::string& command)
{
    if (failure_) {
        failure_(text);
        return;
    }
    wincontrollers::MessageController::showMessageAndRun(text, command);
}

void NetSessionWindows::showWindow(const std::string& name)
{
    windows_.showWindow(name);
}

bool NetSessionWindows::setArmiesListUpload(bool upload)
{
    // The armies list has no controller of its own yet that could take the flag.
    logger_log(
        3, "NetSessionWindows: the armies list cannot take the upload flag (%s)", upload ? "on" : "off");
    return false;
}

} // namespace app
