// The controller of the briefing before a scenario starts. Until its own window is built it
// only keeps the scenario and the choices it was handed, for the start that follows.
#pragma once

#include "wincontrollers/StandardWindowController.h"

#include <cstdint>
#include <string>

namespace staticmodel
{
class Campaign;
}

namespace wincontrollers
{

class ScenarioBriefingController : public StandardWindowController
{
public:
    using StandardWindowController::StandardWindowController;

    // path: the scenario's path without the leading "data/"; difficulty: 0 Casual,
    // 1 Standard, 2 Hard.
    void showScenario(const std::string& path, const staticmodel::Campaign* campaign, uint32_t difficulty,
        bool disableLossSmoothing);

    const std::string& getScenarioPath() const { return path_; }
    const staticmodel::Campaign* getCampaign() const { return campaign_; }
    uint32_t getDifficulty() const { return difficulty_; }
    bool isLossSmoothingDisabled() const { return disableLossSmoothing_; }

private:
    std::string path_;
    const staticmodel::Campaign* campaign_ = nullptr;
    uint32_t difficulty_ = 1;
    bool disableLossSmoothing_ = false;
};

} // namespace wincontrollers
