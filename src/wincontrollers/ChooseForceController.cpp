#include "wincontrollers/ChooseForceController.h"

namespace wincontrollers
{

void ChooseForceController::setCampaign(const staticmodel::Campaign* campaign,
    const staticmodel::CampaignScenario* scenario, const std::string& saveName)
{
    campaign_ = campaign;
    scenario_ = scenario;
    saveName_ = saveName;
}

} // namespace wincontrollers
