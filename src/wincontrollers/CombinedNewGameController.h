// The controller of "new-game" for mods that set a new game up in one window: the
// scenarios of the first pack in a list built here, the chosen scenario's title,
// description, sides and first mover, the difficulty, pro-mode and side boxes, and
// "play", which closes every window and starts the game against the computer.
#pragma once

#include "menuui/StandardWindowController.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace core
{
class Config;
}
namespace engine
{
class FileUtils;
class SpriteFrameCache;
} // namespace engine
namespace engine::ui
{
class CheckBox;
class ImageView;
class ListView;
class ScrollView;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace net
{
class ScenarioStarter;
}
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
class ScenarioDetails;
class ScenarioPack;
class ScenarioPackList;
class SideSpecList;
struct ScenarioPackScenario;
} // namespace staticmodel

namespace wincontrollers
{

class CombinedNewGameController : public menuui::StandardWindowController
{
public:
    struct Collaborators {
        scripting::CommandManager& commands;
        core::Config& config;
        menuui::WindowManager& windows;
        // Starts the game (the session).
        net::ScenarioStarter& session;
        staticmodel::SideSpecList& sideSpecs;
        const engine::FileUtils& files;
        // The radio pictures of the side boxes are looked up here.
        engine::SpriteFrameCache& spriteFrames;
    };

    // The pictures of a side box: prefix + side code + ".png" (and "-selected.png").
    static constexpr const char* kRadioPrefix = "core-start-4444/radio-button-";

    // Finds the controls, ticks pro mode from "disable-loss-smoothing", lists the first
    // pack and selects its first scenario at Standard, and registers
    // "changeDifficultyLevel", "selectScenario", "selectSide" and "play".
    CombinedNewGameController(
        engine::ui::Widget* root, const staticmodel::Mod& mod, const Collaborators& with);

    // 0 Casual, 1 Standard, 2 and above Hard; nothing unless all three boxes exist.
    void changeDifficultyLevel(unsigned level);
    // The row of the first pack; nothing without the pack, "missionDescription" or such a row.
    void selectScenario(unsigned index);
    // 0 the first side, 1 the second, above 1 the first; nothing unless both boxes exist.
    void selectSide(unsigned side);
    // Closes every window and starts the chosen scenario; a refused start reopens "start-menu".
    void play();
    // Gives the box the pictures of the side code, or of its fallback code; logs and keeps
    // the layout's pictures when neither has them.
    void setSideCheckBoxTextures(engine::ui::CheckBox* box, const std::string& code);
    // A touch that ends on a row selects the row's scenario (its tag).
    void onScenarioRowTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The list first, then the description.
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    const staticmodel::ScenarioPackScenario* getSelectedScenario() const { return selectedScenario_; }
    float getRowHeight() const { return rowHeight_; }
    const std::vector<engine::ui::Widget*>& getRows() const { return rows_; }

private:
    void buildList(const staticmodel::ScenarioPack& pack);
    // "data/" + the entry's path below it; empty, with a warning, when that path is not
    // plain and relative.
    std::string checkedPath(
        const staticmodel::ScenarioPack& pack, const staticmodel::ScenarioPackScenario& entry) const;
    // Empty details for an entry whose path is not plain and relative.
    staticmodel::ScenarioDetails readDetails(
        const staticmodel::ScenarioPack& pack, const staticmodel::ScenarioPackScenario& entry) const;
    void showDescription(const std::string& text);
    // prefix + code + suffix, else prefix + the code's fallback + suffix; empty when the
    // sprite-frame cache holds neither.
    std::string findRadioFrame(const std::string& code, const std::string& suffix);

    const staticmodel::Mod& mod_;
    Collaborators with_;
    const staticmodel::ScenarioPackList& packs_;
    const staticmodel::ScenarioPackScenario* selectedScenario_ = nullptr;
    float rowHeight_ = 0;
    std::vector<engine::ui::Widget*> rows_;

    engine::ui::ListView* scenarioList_ = nullptr;
    engine::ui::Text* missionDescription_ = nullptr;
    engine::ui::Text* missionTitle_ = nullptr;
    engine::ui::ImageView* selectedHighlight_ = nullptr;
    // Casual, Standard, Hard.
    std::array<engine::ui::CheckBox*, 3> difficultyBoxes_ {};
    engine::ui::CheckBox* proModeBox_ = nullptr;
    std::array<engine::ui::CheckBox*, 2> sideBoxes_ {};
    engine::ui::ScrollView* scrollDescription_ = nullptr;
    std::array<engine::ui::Text*, 2> playsFirstLabels_ {};
    std::array<engine::ui::Text*, 2> sideLabels_ {};
};

} // namespace wincontrollers
