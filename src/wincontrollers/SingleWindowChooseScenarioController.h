// The controller of "choose-scenario": pages through the mod's scenario packs (stepping
// over packs marked "so"), shows the pack's first six scenarios on its scenario buttons with
// their titles (the buttons left over disabled), the chosen scenario's title, description and
// the two sides, and opens the difficulty window for the chosen scenario. The score screen
// calls selectPack.
#pragma once

#include "menuui/StandardWindowController.h"

#include <array>
#include <cstdint>
#include <string>

namespace components
{
class BlueprintManager;
}
namespace engine
{
class FileUtils;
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
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
class ScenarioPack;
class ScenarioPackList;
class SideSpecList;
struct ScenarioPackScenario;
} // namespace staticmodel

namespace wincontrollers
{

class SingleWindowChooseScenarioController : public menuui::StandardWindowController
{
public:
    // Buttons "btnScenario1" to "btnScenario6" stand for the pack's first six scenarios.
    static constexpr int kScenarioButtons = 6;
    // How much of a button with no scenario shows.
    static constexpr uint8_t kPlaceholderOpacity = 110;
    // "btnScenario0" to "btnScenario31" are searched for the first scenario's script.
    static constexpr int kSearchedButtons = 32;

    // Registers "selectScenario", "selectScenarioAt", "playSelectedScenario", "previousScenarioPack" and
    // "nextScenarioPack", shows the first pack and selects its first scenario.
    SingleWindowChooseScenarioController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        staticmodel::SideSpecList& sideSpecs, const engine::FileUtils& files);

    // path: below the pack's folder ("001/state.json"). A path that is not plain and
    // relative, or whose file is missing, leaves the choice as it was.
    void selectScenario(const std::string& path);
    // The pack's scenario shown on button number (from 1); nothing past the pack's end.
    void selectScenarioAt(unsigned number);
    // Runs the script of the first scenario button that has one.
    void selectFirstScenario();
    // Opens "choose-difficulty-level" for the chosen scenario; nothing without a choice
    // the pack lists.
    void playSelectedScenario();
    void previousScenarioPack();
    void nextScenarioPack();
    // Shows the pack (none: nothing changes) and selects its first scenario.
    void selectPack(const staticmodel::ScenarioPack* pack);

    const staticmodel::ScenarioPack* getCurrentPack() const { return currentPack_; }
    const staticmodel::ScenarioPackScenario* getSelectedEntry() const { return selectedEntry_; }

private:
    // "data/" + the pack's folder + path.
    std::string packFile(const std::string& path) const;
    bool packFileExists(const std::string& path) const;
    void showPack(const staticmodel::ScenarioPack* pack);
    void labelButtons();
    void showSide(const std::string& code, engine::ui::Text* label, engine::ui::ImageView* panel,
        const char* panelFormat);

    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    const staticmodel::Mod& mod_;
    staticmodel::SideSpecList& sideSpecs_;
    const engine::FileUtils& files_;
    const staticmodel::ScenarioPackList& packs_;
    const staticmodel::ScenarioPack* currentPack_ = nullptr;
    const staticmodel::ScenarioPackScenario* selectedEntry_ = nullptr;

    engine::ui::Text* textTitle_ = nullptr;
    engine::ui::Text* textScenarioTitle_ = nullptr;
    engine::ui::Text* textScenarioDesc_ = nullptr;
    engine::ui::Text* textFactionFriendly_ = nullptr;
    engine::ui::Text* textFactionEnemy_ = nullptr;
    engine::ui::ImageView* panelPlayerSide_ = nullptr;
    engine::ui::ImageView* panelEnemySide_ = nullptr;
    // Index n: "btnScenario" + n and "textBtn" + n; index 0 unused.
    std::array<engine::ui::Button*, kScenarioButtons + 1> buttons_ {};
    std::array<engine::ui::Text*, kScenarioButtons + 1> buttonTexts_ {};
};

} // namespace wincontrollers
