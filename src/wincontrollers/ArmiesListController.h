// The "armies-list" window: the player's saved armies as rows of flag, era, points and
// name with edit, delete and use buttons, the restrictions a force-builder challenge
// hands over (which also filter the rows), and the way on: a new army, the armies play
// window, the upload to the challenge, or the launcher's hot seat (a first and a second
// player's army). Made by the window controller factory; lives while the window is open.
#pragma once

#include "armies/ForceBuilderRestrictions.h"
#include "armies/PlayerChoice.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <array>
#include <string>
#include <vector>

namespace armies
{
class ArmySpecList;
}
namespace engine::ui
{
class Button;
class ImageView;
class Layout;
class ScrollView;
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
class SideSpec;
class SpriteFrameCache;
} // namespace staticmodel
namespace engine
{
class SpriteFrameCache;
}

namespace wincontrollers
{

// The side's flag in the image: its own frame of the mod's flag sheet, else its fallback
// side's; when neither exists "Missing frame '<last name tried>'" is logged.
void showSideFlag(engine::ui::ImageView* image, const staticmodel::SideSpec& side, const staticmodel::Mod& mod,
    const engine::SpriteFrameCache& frames);

class ArmiesListController : public menuui::WindowController
{
public:
    struct Collaborators {
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        armies::ArmySpecList& specs;
        const staticmodel::Mod& mod;
        net::PlayerContent& playerContent;
        net::Client& client;
        net::NetSession& netSession;
        net::LauncherHandler& launcher;
        const engine::SpriteFrameCache& spriteFrames;
    };

    // restrictions: the multiplayer session's when the window opens.
    ArmiesListController(engine::ui::Widget* root, const Collaborators& with,
        const armies::ForceBuilderRestrictions& restrictions);
    ~ArmiesListController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    // Drops the sync and log-in listeners and the window's commands.
    void onClose() override;
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    // Using an army then uploads it to the launch challenge.
    void setUploadToChallenge(bool upload) { uploadToChallenge_ = upload; }
    bool isUploadingToChallenge() const { return uploadToChallenge_; }
    void refreshList();
    // The list again, then the server's files when logged in.
    void refreshAndSync();
    void setRestrictedArmyChoices();

    void newArmy();
    void editArmy(int row);
    void deleteArmy(int row);
    void confirmDelete();
    void cancelDelete();
    void useArmy(int row);
    void backFromArmiesList();

    const std::vector<std::string>& getArmyNames() const { return armyNames_; }
    const armies::ForceBuilderRestrictions& getRestrictions() const { return restrictions_; }
    const std::string& getPendingDeleteName() const { return pendingDeleteName_; }
    const std::string& getFirstPlayerChoice() const { return firstPlayerChoice_; }

    // One row's widgets: flag, era, points, name, edit, delete, use.
    struct RowWidgets {
        engine::ui::ImageView* flag = nullptr;
        engine::ui::Text* era = nullptr;
        engine::ui::Text* points = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::Button* edit = nullptr;
        engine::ui::Button* remove = nullptr;
        engine::ui::Button* use = nullptr;
    };
    // The rows in use, in list order.
    std::vector<RowWidgets> getRows() const;

private:
    bool isLauncherHotSeat() const;
    void updateTitle();
    void showArmiesPlay(const std::vector<armies::PlayerChoice>& choices);
    void upload(const std::string& name);

    engine::RefPtr<engine::ui::Widget> root_;
    Collaborators with_;
    std::vector<std::string> armyNames_;
    armies::ForceBuilderRestrictions restrictions_;
    std::string pendingDeleteName_;
    std::string firstPlayerChoice_;
    bool uploadToChallenge_ = false;

    engine::ui::ScrollView* mainScrollView_ = nullptr;
    engine::ui::Layout* confirmDeletePanel_ = nullptr;
    engine::ui::Text* confirmDeleteText_ = nullptr;
    engine::ui::Text* pointsTargetText_ = nullptr;
    engine::ui::Text* totalLabel_ = nullptr;
    bool templateFound_ = false;
    RowWidgets template_;
    // Where the layout put the template row's name and flag: the template itself becomes
    // the first row and moves with it.
    float templateNameY_ = 0;
    float templateFlagY_ = 0;
    // Clones of the template row, kept for later refreshes (row 0 is the template).
    std::vector<std::array<engine::RefPtr<engine::ui::Widget>, 7>> cache_;
    size_t rowsShown_ = 0;
};

} // namespace wincontrollers
