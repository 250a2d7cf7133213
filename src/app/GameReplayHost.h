// Fills the replay system's host: the session loads the states from the server
// after the frame, and, once the windows exist, the in-game interface and the
// message window show what the replay tells. A member of the simulation's graph,
// so a headless game loads resynchronised states too.
#pragma once

#include "systems/ReplayHost.h"

namespace gameui
{
class InGameUI;
}
namespace net
{
class SessionWindows;
}

namespace app
{

class Session;

class GameReplayHost : public systems::ReplayHost
{
public:
    explicit GameReplayHost(Session& session);

    // Either may be null (headless): nothing is shown then.
    void setPresentation(gameui::InGameUI* ui, net::SessionWindows* windows);

    void loadGame(const std::string& fileName) override;
    void updateStatusText() override;
    void showMessageAndRun(const std::string& text, const std::string& command) override;

private:
    Session& session_;
    gameui::InGameUI* ui_ = nullptr;
    net::SessionWindows* windows_ = nullptr;
};

} // namespace app
