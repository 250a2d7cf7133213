/*
 * Turns one JSON element of a scenario list into a ScenarioEntry and joins folder and state into
 * the path of its state file.
 */
#include "staticmodel/ScenarioEntry.h"

#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

bool readScenarioEntry(
    const rapidjson::Value& element, uint64_t index, const std::string& where, ScenarioEntry& entry)
{
    // Both keys are tested before the first write, so a skipped element leaves entry as it was; a
    // throw further down can leave it partly filled.
    if (!findMember(element, "state") || !findMember(element, "humanside"))
        return false;
    entry.state = requireString(element, "state", where);
    const rapidjson::Value& side = requireMember(element, "humanside", where);
    if (!side.IsInt() || side.GetInt() < 0)
        failModData(where, "'humanside' must be a non-negative integer");
    entry.humanSide = side.GetInt();
    entry.index = index;
    if (findMember(element, "preview"))
        entry.preview = t2d::utils::internString(optionalString(element, "preview", where, ""));
    entry.scenarioId = t2d::utils::getJsonString(element, "scenarioId");
    return true;
}

std::string scenarioPath(const std::string& folder, const ScenarioEntry& entry)
{
    // No separator is added: folder "packs/a/" and state "x/start" give
    // "data/packs/a/x/start.json".
    return "data/" + folder + entry.state + ".json";
}

} // namespace staticmodel
