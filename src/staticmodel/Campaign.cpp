/*
 * Builds a campaign from its JSON element in a single pass of the constructor and afterwards
 * answers lookups from the stored result. Scenario entries go through readScenario, which reports
 * whether the entry counts; entries that do not are dropped before they reach the list. Side codes
 * are resolved through the shared SideSpecList, and the campaign keeps plain pointers to what it
 * returns, so that list has to outlive the campaign.
 */
#include "staticmodel/Campaign.h"

#include "staticmodel/SideSpecList.h"
#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/TextUtils.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

// A key that must be present; its text is kept only when it is a string.
std::string readPresentString(const rapidjson::Value& value, const char* key, const std::string& where)
{
    // Called for its check alone: a missing key is an error here, while a present key of another
    // type passes and yields no text.
    requireMember(value, key, where);
    return t2d::utils::getJsonString(value, key);
}

const SideSpec* readSide(
    const rapidjson::Value& value, const char* key, const std::string& where, SideSpecList& sides)
{
    // An absent key gives null without asking the list; a present one is looked up whatever its
    // text.
    if (!findMember(value, key))
        return nullptr;
    return sides.get(optionalString(value, key, where, ""));
}

CampaignScenario readScenario(
    const rapidjson::Value& element, uint64_t index, const std::string& where, bool& taken)
{
    CampaignScenario scenario;
    taken = readScenarioEntry(element, index, where, scenario);
    // The caller must look at taken first, since a refused entry comes back without its preview
    // and optional forces.
    if (!taken)
        return scenario;
    scenario.externalPreview = t2d::utils::getJsonString(element, "externalpreview");
    const rapidjson::Value* forces = findMember(element, "optionalForces");
    if (forces && forces->IsArray()) {
        for (const rapidjson::Value& force : forces->GetArray()) {
            // One element that is not a string fails the mod data instead of being skipped.
            if (!force.IsString())
                failModData(memberPath(where, "optionalForces"), "elements must be strings");
            scenario.optionalForces.push_back(t2d::utils::internString(force.GetString()));
        }
    }
    return scenario;
}

} // namespace

Campaign::Campaign(const rapidjson::Value& value, const std::string& where, SideSpecList& sides)
{
    folder_ = readPresentString(value, "dir", where);
    window_ = readPresentString(value, "window", where);
    nextWindow_ = readPresentString(value, "nextWindow", where);
    victoryWindow_ = readPresentString(value, "victoryWindow", where);
    tutorial_ = t2d::utils::getJsonBool(value, "tutorial", false);
    const rapidjson::Value& scenarios = requireMember(value, "scenarios", where);
    if (scenarios.IsArray()) {
        for (rapidjson::SizeType i = 0; i < scenarios.Size(); ++i) {
            bool taken = false;
            // The index passed on is the position in the file, which can differ from the position
            // in scenarios_: if entry 1 of three is dropped, entry 2 is stored at index 1.
            CampaignScenario scenario
                = readScenario(scenarios[i], i, elementPath(memberPath(where, "scenarios"), i), taken);
            if (!taken)
                continue;
            hasOptionalForces_ = hasOptionalForces_ || !scenario.optionalForces.empty();
            scenarios_.push_back(std::move(scenario));
        }
    }
    uid_ = requireString(value, "uid", where);
    unordered_ = optionalBool(value, "unordered", where, false);
    title_ = optionalString(value, "title", where, "");
    // Needs uid_ to be read already; a uid of "east" without a title gives "Campaign east".
    if (title_.empty())
        title_ = "Campaign " + uid_;
    desc_ = optionalString(value, "desc", where, "");
    primaryHumanSide_ = readSide(value, "primaryHumanSide", where, sides);
    primaryAISide_ = readSide(value, "primaryAISide", where, sides);
    coreForceName_ = optionalString(value, "coreForceName", where, "");
}

std::string Campaign::normaliseId(const std::string& id)
{
    std::string result = id;
    if (t2d::utils::endsWith(result, "/"))
        result.pop_back();
    // The order matters, as each prefix can uncover the next: "/scenarios/campaign-east/" has lost
    // its last "/" above, then becomes "scenarios/campaign-east", "campaign-east" and "east".
    for (const std::string prefix : { "/", "scenarios/", "campaign-" })
        if (t2d::utils::startsWith(result, prefix))
            result.erase(0, prefix.size());
    return result;
}

const CampaignScenario* Campaign::getScenario(size_t index) const
{
    return index < scenarios_.size() ? &scenarios_[index] : nullptr;
}

std::string Campaign::getScenarioPath(const CampaignScenario& scenario) const
{
    return scenarioPath(folder_, scenario);
}

std::string Campaign::getScenarioPathAt(size_t index) const
{
    const CampaignScenario* scenario = getScenario(index);
    return scenario ? getScenarioPath(*scenario) : std::string();
}

const CampaignScenario* Campaign::findScenarioByPath(const std::string& path) const
{
    // No separator is put between folder and state, so folder "a/" with state "b" matches
    // "a/b.json".
    for (const CampaignScenario& scenario : scenarios_)
        if (folder_ + scenario.state + ".json" == path)
            return &scenario;
    return nullptr;
}

} // namespace staticmodel
