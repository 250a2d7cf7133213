/*
 * Decides whether a scenario path named in a challenge may be used, and reads that scenario's
 * sides. A path first passes checks on its text alone, then must be listed by a campaign or
 * scenario pack, or fit the force-builder layout and exist on disk. The data pack list arrives
 * after construction, so until then the force-builder branch refuses. Sides that were read are
 * kept in a map shared by later calls.
 */
#include "net/ChallengeScenarios.h"

#include "engine/FileUtils.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/DataPackList.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "t2d/utils/Files.h"

namespace net
{

namespace
{

// The path's segments, or none when one of them is empty, "." or not a plain name.
std::vector<std::string> challengeScenarioSegments(const std::string& path)
{
    std::vector<std::string> segments;
    // "a/b.json" gives "a" and "b.json"; "a/" ends in an empty segment, so the whole path is
    // refused.
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        std::string segment
            = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "." || !t2d::utils::isPlainFileName(segment))
            return {};
        segments.push_back(std::move(segment));
        if (slash == std::string::npos)
            return segments;
        start = slash + 1;
    }
}

} // namespace

ChallengeScenarios::ChallengeScenarios(const engine::FileUtils& files,
    const staticmodel::CampaignList& campaigns, const staticmodel::ScenarioPackList& scenarioPacks)
    : files_(files)
    , campaigns_(campaigns)
    , scenarioPacks_(scenarioPacks)
{
}

bool ChallengeScenarios::isKnownScenario(const std::string& scenarioPath) const
{
    // The length test comes first because size() - 5 is unsigned and would wrap on a shorter path;
    // it also refuses a bare ".json".
    if (scenarioPath.size() <= 5 || scenarioPath.compare(scenarioPath.size() - 5, 5, ".json") != 0
        || scenarioPath.find("..") != std::string::npos)
        return false;
    const std::vector<std::string> segments = challengeScenarioSegments(scenarioPath);
    if (segments.empty())
        return false;
    const std::string full = "data/" + scenarioPath;
    // Filled by the campaign look-up and not used further: only the yes or no counts.
    size_t index = 0;
    if (campaigns_.findCampaignOfScenario(full, index) || scenarioPacks_.findPackOfScenario(full))
        return true;
    return isForceBuilderScenario(segments, full);
}

// The size test must precede the indexing, and the disk is asked last, once the pack is known.
bool ChallengeScenarios::isForceBuilderScenario(
    const std::vector<std::string>& segments, const std::string& path) const
{
    // "data-packs/<pack>/scenarios/<type>/<scenario>/state.json"
    return dataPacks_ && segments.size() == 6 && segments[0] == "data-packs" && segments[2] == "scenarios"
        && segments[5] == "state.json" && dataPacks_->find(segments[1]) && files_.isFileExist(path);
}

// The path is not checked here, so isKnownScenario must have accepted it first.
const std::vector<uint32_t>& ChallengeScenarios::getSides(const std::string& scenarioPath) const
{
    const auto found = sides_.find(scenarioPath);
    if (found != sides_.end())
        return found->second;
    static const std::vector<uint32_t> kNoSides;
    const staticmodel::ScenarioDetails details(files_, "data/" + scenarioPath, campaigns_);
    if (details.getSides().empty())
        return kNoSides;
    // Only a non-empty result is stored, so a scenario that gave no sides is read again next time.
    // References into a std::map survive later insertions, which keeps earlier results valid.
    return sides_.emplace(scenarioPath, details.getSides()).first->second;
}

} // namespace net
