// The controller of the campaign force choice. Until its own window is built it only keeps
// the campaign, the scenario and the campaign army save it was handed.
#pragma once

#include "wincontrollers/StandardWindowController.h"

#include <string>

namespace staticmodel
{
class Campaign;
struct CampaignScenario;
} // namespace staticmodel

namespace wincontrollers
{

class ChooseForceController : public StandardWindowController
{
public:
    using StandardWindowController::StandardWindowController;

    // saveName: the campaign army save the core force comes from; empty at a campaign's start.
    void setCampaign(const staticmodel::Campaign* campaign, const staticmodel::CampaignScenario* scenario,
        const std::string& saveName);

    const staticmodel::Campaign* getCampaign() const { return campaign_; }
    const staticmodel::CampaignScenario* getScenario() const { return scenario_; }
    const std::string& getSaveName() const { return saveName_; }

private:
    const staticmodel::Campaign* campaign_ = nullptr;
    const staticmodel::CampaignScenario* scenario_ = nullptr;
    std::string saveName_;
};

} // namespace wincontrollers
