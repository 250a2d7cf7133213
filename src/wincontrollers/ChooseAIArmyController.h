// The "choose-ai-army" window: the army specification a computer side fields in a
// force-builder game, picked by era, nation of that era, points size and specification.
// Opened from the armies play window with the player's army, one pick completes the pair
// and opens the scenario choice; opened empty (a game between two computer sides), it
// asks for a first and then a second computer army at the first one's points. Made by
// the window controller factory, which fills it empty until it is given choices.
#pragma once

#include "armies/ForceBuilderRestrictions.h"
#include "armies/PlayerChoice.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"
#include "wincontrollers/ArmyPicker.h"

#include <string>
#include <vector>

namespace menuui
{
class WindowManager;
}
namespace net
{
class LauncherHandler;
}
namespace scripting
{
class CommandManager;
}

namespace wincontrollers
{

class ChooseAIArmyController : public menuui::WindowController
{
public:
    ChooseAIArmyController(engine::ui::Widget* root, armies::ArmySpecList& specs, menuui::WindowManager& windows,
        const staticmodel::Mod& mod, scripting::CommandManager& commands, net::LauncherHandler& launcher);
    ~ChooseAIArmyController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override { }
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    // Fills the window for the choices made so far; restrictions: its era (empty: all)
    // and maxPoints (below 1: the mod's sizes) are used.
    void setPlayerChoices(
        const std::vector<armies::PlayerChoice>& choices, const armies::ForceBuilderRestrictions& restrictions);
    void updateNationList();
    void updateSpecsList();
    void backFromChooseAIArmy();

    // Touch-end handlers of the entries, also what the tests drive.
    void selectPoints(int index);
    void selectEra(int index);
    void selectNation(int index);
    void pickSpec(int index);

    const std::vector<armies::PlayerChoice>& getPlayerChoices() const { return playerChoices_; }
    const std::vector<int>& getPointsValues() const { return picker_.pointsValues; }
    int getSelectedPoints() const { return picker_.selectedPoints; }
    const std::vector<std::string>& getEras() const { return picker_.eras; }
    int getSelectedEra() const { return picker_.selectedEra; }
    const std::vector<const staticmodel::SideSpec*>& getNations() const { return picker_.nations; }
    const staticmodel::SideSpec* getSelectedSide() const { return picker_.selectedNation; }
    const std::vector<const armies::ArmySpec*>& getSpecs() const { return picker_.specs; }
    std::vector<engine::ui::Widget*> getPointsEntries() const { return picker_.pointsEntries; }
    std::vector<engine::ui::Widget*> getEraEntries() const { return picker_.eraEntries; }
    std::vector<engine::ui::Button*> getSpecButtons() const { return picker_.usedSpecButtons(); }
    bool isSecondForce() const { return secondForce_; }

private:
    std::vector<std::string> listedEras();

    engine::RefPtr<engine::ui::Widget> root_;
    armies::ArmySpecList& specList_;
    menuui::WindowManager& windows_;
    const staticmodel::Mod& mod_;
    scripting::CommandManager& commands_;
    net::LauncherHandler& launcher_;

    std::vector<armies::PlayerChoice> playerChoices_;
    armies::ForceBuilderRestrictions restrictions_;
    ArmyPicker picker_;
    engine::ui::Text* titleLabel_ = nullptr;
    bool buttonsStarted_ = false;
    bool secondForce_ = false;
    // The points the next pick takes once the first army fixed them.
    int keptPoints_ = 0;
    std::string savedTitle_;
};

} // namespace wincontrollers
