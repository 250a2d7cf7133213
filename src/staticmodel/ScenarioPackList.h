// The scenario packs of the mod ("scenariopacks" of "data/mod.json") in file
// order; invalid packs are left out with a warning.
#pragma once

#include "staticmodel/ScenarioPack.h"

#include <memory>
#include <vector>

namespace staticmodel
{

class ScenarioPackList
{
public:
    // An empty list, for a mod without packs.
    ScenarioPackList() = default;
    // Throws ModDataError when a pack breaks the file's structure.
    explicit ScenarioPackList(const rapidjson::Value& value);

    size_t getCount() const { return packs_.size(); }
    // Null for an index out of range.
    const ScenarioPack* getPack(size_t index) const;
    // The first pack holding the scenario of that full path, or null.
    const ScenarioPack* findPackOfScenario(const std::string& path) const;
    // -1 when the pack is not in the list.
    int32_t indexOf(const ScenarioPack* pack) const;

private:
    std::vector<std::unique_ptr<ScenarioPack>> packs_;
};

} // namespace staticmodel
