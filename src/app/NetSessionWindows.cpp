/*
 * Passes the session's window requests to the window manager and its messages to the message
 * window. A failure callback, once set, replaces both kinds of message, while named windows and
 * the armies list's upload flag still go to the window manager.
 */
#include "app/NetSessionWindows.h"

#include "menuui/WindowManager.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ArmiesListController.h"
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
        // Only the text is passed on; the command is not run on this path.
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
    auto* list = windows_.getWindowController<wincontrollers::ArmiesListController>("armies-list");
    if (!list) {
        logger_log(3, "NetSessionWindows: no armies list to take the upload flag (%s)", upload ? "on" : "off");
        return false;
    }
    list->setUploadToChallenge(upload);
    return true;
}

} // namespace app
