/*
 * Builds a pack from its JSON element once, then answers lookups by index or by full path. Full
 * paths are not stored: each call joins them again from the folder and the entry's state, so a
 * search by path builds one string per entry it visits.
 */
#include "staticmodel/ScenarioPack.h"

#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

ScenarioPack::ScenarioPack(const rapidjson::Value& value, const std::string& where)
{
    requireMember(value, "dir", where);
    folder_ = t2d::utils::getJsonString(value, "dir");
    title_ = optionalString(value, "title", where, "");
    const rapidjson::Value& scenarios = requireMember(value, "scenarios", where);
    // A "scenarios" value that is present but no array gives a pack without scenarios instead of
    // an error.
    if (scenarios.IsArray()) {
        for (rapidjson::SizeType i = 0; i < scenarios.Size(); ++i) {
            ScenarioPackScenario scenario;
            // The index stored is the place in the file: when element 0 is skipped, element 1
            // becomes scenarios_[0] with index 1. getScenario counts in scenarios_, so the two
            // numbers can differ.
            if (readScenarioEntry(scenarios[i], i, elementPath(memberPath(where, "scenarios"), i), scenario))
                scenarios_.push_back(std::move(scenario));
        }
    }
    uid_ = requireString(value, "uid", where);
    if (const rapidjson::Value* so = findMember(value, "so")) {
        if (!so->IsUint64())
            failModData(where, "'so' must be a non-negative integer");
        // Only the value 1 sets the flag; 0 and 2 both leave it false.
        skip_ = so->GetUint64() == 1;
    }
    // Needs uid_, so it has to follow that read: without a title, uid "7" gives "Pack 7".
    if (title_.empty())
        title_ = "Pack " + uid_;
}

const ScenarioPackScenario* ScenarioPack::getScenario(size_t index) const
{
    return index < scenarios_.size() ? &scenarios_[index] : nullptr;
}

std::string ScenarioPack::getScenarioPath(const ScenarioPackScenario& scenario) const
{
    return scenarioPath(folder_, scenario);
}

std::string ScenarioPack::getScenarioPathAt(size_t index) const
{
    const ScenarioPackScenario* scenario = getScenario(index);
    return scenario ? getScenarioPath(*scenario) : std::string();
}

const ScenarioPackScenario* ScenarioPack::findScenarioByPath(const std::string& path) const
{
    for (const ScenarioPackScenario& scenario : scenarios_)
        if (getScenarioPath(scenario) == path)
            return &scenario;
    return nullptr;
}

} // namespace staticmodel
