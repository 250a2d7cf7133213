// The "armies-play" window: the saved army (or the two armies of a hot-seat game) just
// chosen in the armies list, with what to do with it: play the computer, play hot seat,
// or issue a multiplayer challenge (shown while logged in, outside launcher runs). Made
// by the window controller factory; a missing control leaves the window inert.
#pragma once

#include "armies/PlayerChoice.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <string>
#include <vector>

namespace armies
{
class ArmySpecList;
}
namespace engine
{
class SpriteFrameCache;
}
namespace engine::ui
{
class Button;
class ImageView;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace net
{
class Client;
class LauncherHandler;
class NetSession;
class PlayerContent;
} // namespace net
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
}

namespace wincontrollers
{

class ArmiesPlayController : public menuui::WindowController
{
public:
    struct Collaborators {
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        armies::ArmySpecList& specs;
        const staticmodel::Mod& mod;
        net::PlayerContent& playerContent;
        net::NetSession& netSession;
        net::LauncherHandler& launcher;
        const engine::SpriteFrameCache& spriteFrames;
    };

    // client: only asked here whether the player is logged in.
    ArmiesPlayController(engine::ui::Widget* root, const Collaborators& with, const net::Client& client);
    ~ArmiesPlayController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override;

    // One row per choice; the buttons follow the number of armies.
    void setPlayerChoices(const std::vector<armies::PlayerChoice>& choices);
    void playAI();
    void playHotSeat();
    void issueChallenge();

    bool isComplete() const { return complete_; }
    const std::vector<armies::PlayerChoice>& getPlayerChoices() const { return playerChoices_; }
    // The row widgets of the last row shown.
    engine::ui::Text* getNameText() const { return nameText_; }

private:
    engine::RefPtr<engine::ui::Widget> root_;
    Collaborators with_;
    std::vector<armies::PlayerChoice> playerChoices_;
    bool complete_ = false;
    engine::ui::ImageView* flagImage_ = nullptr;
    engine::ui::Text* eraText_ = nullptr;
    engine::ui::Text* pointsText_ = nullptr;
    engine::ui::Text* nameText_ = nullptr;
    engine::ui::Button* issueChallengeButton_ = nullptr;
    engine::ui::Button* playAIButton_ = nullptr;
    engine::ui::Button* playHotSeatButton_ = nullptr;
};

} // namespace wincontrollers
