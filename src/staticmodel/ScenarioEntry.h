// One scenario entry of a campaign or scenario pack in "data/mod.json": its state
// file below the folder, the side the human plays, its place in the file's list.
#pragma once

#include "t2d/utils/InternedString.h"

#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>

namespace staticmodel
{

struct ScenarioEntry {
    // The state file below the folder, without ".json".
    std::string state;
    int32_t humanSide = 0;
    // The position in the file's array, counting entries that were skipped.
    uint64_t index = 0;
    t2d::utils::InternedString preview;
    std::string scenarioId;
};

// Reads the keys both kinds of entry share. False when the element is skipped:
// not an object, or without "state" or "humanside". Values of the wrong type
// throw ModDataError.
bool readScenarioEntry(
    const rapidjson::Value& element, uint64_t index, const std::string& where, ScenarioEntry& entry);

// "data/" + folder + state + ".json": folders end with "/", states may hold sub-folders.
std::string scenarioPath(const std::string& folder, const ScenarioEntry& entry);

} // namespace staticmodel
