#include "wincontrollers/ScenarioBriefingController.h"

namespace wincontrollers
{

void ScenarioBriefingController::showScenario(const std::string& path, const staticmodel::Campaign* campaign,
    uint32_t difficulty, bool disableLossSmoothing)
{
    path_ = path;
    campaign_ = campaign;
    difficulty_ = difficulty;
    disableLossSmoothing_ = disableLossSmoothing;
}

} // namespace wincontrollers
