#include "wincontrollers/ChooseDifficultyController.h"

namespace wincontrollers
{

void ChooseDifficultyController::setScenario(const std::string& path, const staticmodel::Campaign* campaign)
{
    path_ = path;
    campaign_ = campaign;
}

} // namespace wincontrollers
