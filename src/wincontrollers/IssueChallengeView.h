// The multiplayer window's panel for a new challenge: the scenarios of the mod's first
// scenario pack, the chosen scenario's sides, and the command "issueChallenge", which sends
// the challenge to the game server with the player on the chosen side. The server and the
// challenge records number the sides by slot: a side's position in the scenario's ascending
// list of coded sides. The multiplayer window owns the view and hides it when the issued
// callback runs.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
class Ref;
} // namespace engine
namespace engine::ui
{
class ImageView;
}
namespace net
{
class Client;
}
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class CampaignList;
class ScenarioPackList;
class SideSpecList;
} // namespace staticmodel
namespace t2d::utils
{
class SelectableList;
}

namespace wincontrollers
{

class IssueChallengeView
{
public:
    using IssuedCallback = std::function<void()>;

    // Nothing is built until the first show. dataRoot: the folder that holds "data/", with a
    // closing slash; empty: the executable's folder.
    IssueChallengeView(engine::ui::ImageView* panel, const staticmodel::CampaignList& campaigns,
        const staticmodel::ScenarioPackList& packs, staticmodel::SideSpecList& sideSpecs,
        const engine::FileUtils& files, scripting::CommandManager& commands, net::Client& client,
        IssuedCallback issued, std::string dataRoot = {});
    virtual ~IssueChallengeView();
    IssueChallengeView(const IssueChallengeView&) = delete;
    IssueChallengeView& operator=(const IssueChallengeView&) = delete;

    // Builds the lists the first time (without either list view the panel stays shut),
    // shows the panel and lists the scenarios again.
    void show();
    // The lists and the choice stay.
    void hide();
    // The wheel: only a vertical turn over the visible panel's scenario list is used.
    virtual bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta);

    // Row n of the scenario list: its side rows, the first one chosen.
    void selectScenario(int n);
    // The command "issueChallenge": the chosen scenario with the player on the chosen side.
    void issueChallenge();

    bool isBuilt() const { return scenarioList_ != nullptr; }
    t2d::utils::SelectableList* getScenarioList() const { return scenarioList_.get(); }
    t2d::utils::SelectableList* getSideList() const { return sideList_.get(); }
    const std::vector<std::string>& getScenarioPaths() const { return scenarioPaths_; }
    const std::string& getSelectedScenarioPath() const { return selectedScenarioPath_; }
    // The slot of each side row.
    const std::vector<uint32_t>& getSideSlots() const { return sideSlots_; }

private:
    void listScenarios();
    void scenarioTouched(engine::Ref* sender, bool ended);
    void sideTouched(engine::Ref* sender, bool ended);

    engine::ui::ImageView* panel_;
    const staticmodel::CampaignList& campaigns_;
    const staticmodel::ScenarioPackList& packs_;
    staticmodel::SideSpecList& sideSpecs_;
    const engine::FileUtils& files_;
    scripting::CommandManager& commands_;
    net::Client& client_;
    IssuedCallback issued_;
    std::string dataRoot_;

    std::unique_ptr<t2d::utils::SelectableList> scenarioList_;
    std::unique_ptr<t2d::utils::SelectableList> sideList_;
    std::string dataDirectory_;
    std::vector<std::string> scenarioPaths_;
    std::string selectedScenarioPath_;
    std::vector<uint32_t> sideSlots_;
};

} // namespace wincontrollers
