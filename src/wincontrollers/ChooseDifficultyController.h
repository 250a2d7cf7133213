// The controller of the two difficulty windows. Until its own window is built it only
// keeps the scenario it was handed, for the briefing that follows the choice.
#pragma once

#include "wincontrollers/StandardWindowController.h"

#include <string>

namespace staticmodel
{
class Campaign;
}

namespace wincontrollers
{

class ChooseDifficultyController : public StandardWindowController
{
public:
    using StandardWindowController::StandardWindowController;

    // path: the scenario's path without the leading "data/"; campaign: none for a
    // scenario outside every campaign.
    void setScenario(const std::string& path, const staticmodel::Campaign* campaign);

    const std::string& getScenarioPath() const { return path_; }
    const staticmodel::Campaign* getCampaign() const { return campaign_; }

private:
    std::string path_;
    const staticmodel::Campaign* campaign_ = nullptr;
};

} // namespace wincontrollers
