// The scenarios a challenge from the server may name: a state file of the mod's campaigns,
// of its scenario packs or of the force builder's data packs, given below "data/". A challenge
// naming anything else is refused before its path reaches a file look-up. Also reads, once
// per scenario, the sides a challenge's slots stand for. Owned by the challenge cache.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace core
{
class DataPackList;
}
namespace engine
{
class FileUtils;
}
namespace staticmodel
{
class CampaignList;
class ScenarioPackList;
} // namespace staticmodel

namespace net
{

class ChallengeScenarios
{
public:
    ChallengeScenarios(const engine::FileUtils& files, const staticmodel::CampaignList& campaigns,
        const staticmodel::ScenarioPackList& scenarioPacks);

    // Set once after construction; without it no force-builder scenario is known.
    void setDataPackList(const core::DataPackList& dataPacks) { dataPacks_ = &dataPacks; }

    // The path (below "data/") is relative, holds no "..", ends with ".json" and names a state
    // file of a campaign, a scenario pack or a data pack's force-builder scenarios.
    bool isKnownScenario(const std::string& scenarioPath) const;
    // The scenario's sides that have a code, ascending; empty when its state cannot be read.
    const std::vector<uint32_t>& getSides(const std::string& scenarioPath) const;

    const staticmodel::CampaignList& getCampaignList() const { return campaigns_; }

private:
    bool isForceBuilderScenario(const std::vector<std::string>& segments, const std::string& path) const;

    const engine::FileUtils& files_;
    const staticmodel::CampaignList& campaigns_;
    const staticmodel::ScenarioPackList& scenarioPacks_;
    const core::DataPackList* dataPacks_ = nullptr;
    // Scenario files do not change while the game runs: each is read once, however many
    // challenges of a log-in name it.
    mutable std::map<std::string, std::vector<uint32_t>, std::less<>> sides_;
};

} // namespace net
