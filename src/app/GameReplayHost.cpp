/*
 * Passes the replay system's requests on to the session and, where they are set, to the in-game
 * interface and the message window; with neither set, loading still works and a message goes to
 * the log.
 */
#include "app/GameReplayHost.h"

#include "app/Session.h"
#include "gameui/InGameUI.h"
#include "net/SessionWindows.h"
#include "t2d/utils/logger.h"

namespace app
{

GameReplayHost::GameReplayHost(Session& session)
    : session_(session)
{
}

void GameReplayHost::setPresentation(gameui::InGameUI* ui, net::SessionWindows* windows)
{
    ui_ = ui;
    windows_ = windows;
}

void GameReplayHost::loadGame(const std::string& fileName)
{
    session_.loadGameLater(fileName);
}

void GameReplayHost::updateStatusText()
{
    if (ui_)
        ui_->updateStatusText();
}

void GameReplayHost::showMessageAndRun(const std::string& text, const std::string& command)
{
    // Without windows the text is only logged and the command is dropped, not run.
    if (!windows_) {
        logger_log(2, "%s", text.c_str());
        return;
    }
    if (command.empty())
        windows_->showMessage(text);
    else
        windows_->showMessageAndRun(text, command);
}

} // namespace app
