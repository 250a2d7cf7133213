// One scenario pack of the mod: a plain collection of scenarios that the
// scenario chooser shows, from an element of "scenariopacks" in "data/mod.json".
#pragma once

#include "staticmodel/ScenarioEntry.h"

#include <vector>

namespace staticmodel
{

struct ScenarioPackScenario : ScenarioEntry {
};

class ScenarioPack
{
public:
    // value: one element of "scenariopacks", an object. Missing required keys
    // and values of the wrong type throw ModDataError.
    ScenarioPack(const rapidjson::Value& value, const std::string& where);

    const std::string& getDir() const { return folder_; }
    const std::string& getTitle() const { return title_; }
    const std::string& getUid() const { return uid_; }
    // The scenario chooser's previous and next buttons step over packs with this flag.
    bool getSo() const { return skip_; }
    size_t getScenarioCount() const { return scenarios_.size(); }
    // Null for an index out of range.
    const ScenarioPackScenario* getScenario(size_t index) const;
    // "data/" + folder + state + ".json".
    std::string getScenarioPath(const ScenarioPackScenario& scenario) const;
    // Empty for an index out of range.
    std::string getScenarioPathAt(size_t index) const;
    // The first entry whose full path, with "data/", equals the path.
    const ScenarioPackScenario* findScenarioByPath(const std::string& path) const;
    bool containsScenarioPath(const std::string& path) const { return findScenarioByPath(path) != nullptr; }

private:
    std::string folder_;
    std::string title_;
    std::string uid_;
    std::vector<ScenarioPackScenario> scenarios_;
    bool skip_ = false;
};

} // namespace staticmodel
