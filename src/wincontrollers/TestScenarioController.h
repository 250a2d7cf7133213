// The developers' window "test-scenario": starts any state file below
// "data/scenarios-test/" with a free choice of the computer's sides and levels and, for
// a campaign scenario with optional forces, of the optional force. It builds all of its
// controls itself, so its layout can be empty.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"
#include "staticmodel/ScenarioDetails.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace armies
{
class ArmySession;
class FixedArmies;
} // namespace armies
namespace components
{
class BlueprintManager;
}
namespace engine
{
class FileUtils;
class Ref;
class SteadyClock;
} // namespace engine
namespace engine::ui
{
class Button;
class ListView;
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
class Campaign;
class CampaignList;
class Mod;
} // namespace staticmodel

namespace wincontrollers
{

class TestScenarioController : public menuui::WindowController
{
public:
    struct Collaborators {
        net::ScenarioStarter& session;
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        components::BlueprintManager& blueprints;
        const staticmodel::CampaignList& campaigns;
        armies::ArmySession& armySession;
        armies::FixedArmies& fixedArmies;
        const engine::FileUtils& files;
        // Times the double tap.
        const engine::SteadyClock& clock;
        // The data folder listed, with a closing slash, which the files collaborator and
        // the session read as "data/"; empty: the one beside the executable.
        std::string dataRoot = {};
    };

    // The mod is read only here (the font and its size).
    TestScenarioController(engine::ui::Widget* root, const staticmodel::Mod& mod, const Collaborators& with);
    ~TestScenarioController() override;

    engine::ui::Widget* getRootNode() override;
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    // The tap handlers; each acts on the end of a touch only. sender is the tapped text.
    void playCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onBackTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onFileTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onDetailTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The same by the entry's text, as a tap on it would.
    void tapFile(const std::string& entry);
    void tapDetail(const std::string& line);

    const std::string& getDataRoot() const { return dataRoot_; }
    const std::string& getCurrentFolder() const { return currentFolder_; }
    const std::string& getChosenScenario() const { return chosenScenario_; }
    const std::map<uint32_t, int>& getSideLevels() const { return sideLevels_; }
    int getFontSize() const { return fontSize_; }
    std::vector<std::string> getFileEntries() const;
    std::vector<std::string> getDetailLines() const;
    engine::ui::Button* getPlayButton() const { return play_; }
    engine::ui::Button* getBackButton() const { return back_; }
    engine::ui::ListView* getFileList() const { return fileList_; }
    engine::ui::ListView* getDetailList() const { return detailList_; }

private:
    void refreshFileList();
    void showDetails();
    void forgetChoice();
    bool isBelowDataRoot() const;
    // The path with its links resolved stays inside the data folder.
    bool staysInData(const std::string& path) const;
    // The campaign of the chosen scenario, or null.
    const staticmodel::Campaign* chosenCampaign() const;
    engine::ui::Button* makeButton(const std::string& title);
    void addLine(engine::ui::ListView* list, const std::string& text, const engine::Color3B& colour, float width,
        bool isFile);

    engine::RefPtr<engine::ui::Widget> root_;
    Collaborators with_;
    std::string dataRoot_;
    std::string currentFolder_;
    std::string chosenScenario_;
    std::map<uint32_t, int> sideLevels_;
    staticmodel::ScenarioDetails scenario_;
    size_t optionalForce_ = 0;
    std::string font_;
    int fontSize_ = 0;
    int64_t lastTap_ = 0;
    bool tapped_ = false;
    engine::ui::Button* back_ = nullptr;
    engine::ui::Button* play_ = nullptr;
    engine::ui::ListView* fileList_ = nullptr;
    engine::ui::ListView* detailList_ = nullptr;
};

} // namespace wincontrollers
