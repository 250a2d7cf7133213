// One campaign of the mod: an ordered (or free) sequence of scenarios with its
// own windows, sides and core force, from an element of "campaigns" in "data/mod.json".
#pragma once

#include "staticmodel/ScenarioEntry.h"

#include <vector>

namespace staticmodel
{

class SideSpec;
class SideSpecList;

struct CampaignScenario : ScenarioEntry {
    // Optional forces offered before this scenario.
    std::vector<t2d::utils::InternedString> optionalForces;
    std::string externalPreview;
};

class Campaign
{
public:
    // value: one element of "campaigns", an object. Missing required keys and
    // values of the wrong type throw ModDataError; the side codes are looked up
    // (and their files loaded) through sides.
    Campaign(const rapidjson::Value& value, const std::string& where, SideSpecList& sides);

    // Removes, each at most once and in this order, a trailing "/", a leading
    // "/", a leading "scenarios/" and a leading "campaign-".
    static std::string normaliseId(const std::string& id);

    size_t getScenarioCount() const { return scenarios_.size(); }
    // Null for an index out of range.
    const CampaignScenario* getScenario(size_t index) const;
    // "data/" + folder + state + ".json".
    std::string getScenarioPath(const CampaignScenario& scenario) const;
    // Empty for an index out of range.
    std::string getScenarioPathAt(size_t index) const;
    // The first scenario whose folder + state + ".json" equals the path, which
    // is given WITHOUT the leading "data/" (unlike a scenario pack's lookup).
    const CampaignScenario* findScenarioByPath(const std::string& path) const;

    const std::string& getFolder() const { return folder_; }
    const std::string& getWindow() const { return window_; }
    const std::string& getNextWindow() const { return nextWindow_; }
    const std::string& getVictoryWindow() const { return victoryWindow_; }
    const std::string& getUid() const { return uid_; }
    const std::string& getTitle() const { return title_; }
    const std::string& getDesc() const { return desc_; }
    const std::string& getCoreForceName() const { return coreForceName_; }
    bool isUnordered() const { return unordered_; }
    bool isTutorial() const { return tutorial_; }
    bool hasOptionalForces() const { return hasOptionalForces_; }
    const SideSpec* getPrimaryHumanSide() const { return primaryHumanSide_; }
    const SideSpec* getPrimaryAISide() const { return primaryAISide_; }

private:
    std::string folder_;
    std::string window_;
    std::string nextWindow_;
    std::string victoryWindow_;
    std::string uid_;
    std::string title_;
    std::string desc_;
    std::string coreForceName_;
    std::vector<CampaignScenario> scenarios_;
    bool unordered_ = false;
    bool tutorial_ = false;
    bool hasOptionalForces_ = false;
    const SideSpec* primaryHumanSide_ = nullptr;
    const SideSpec* primaryAISide_ = nullptr;
};

} // namespace staticmodel
