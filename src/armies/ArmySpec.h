// An army specification: the read-only list of groups that an army of one side
// and one era may contain, each with its entity group and points cost. Read from
// "data/armyspecs/<code>.json" by armies::ArmySpecList, which keeps it for the
// whole run. Its leaf groups, in depth-first file order, are what choices, saved
// armies and the deployer number.
#pragma once

#include "armies/ArmySpecGroup.h"

#include <cstdint>
#include <memory>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace staticmodel
{
class SideSpec;
class SideSpecList;
} // namespace staticmodel

namespace armies
{

class ArmySpec
{
public:
    static constexpr int32_t kDefaultMaxAp = 50;

    explicit ArmySpec(std::string code);
    ArmySpec(const ArmySpec&) = delete;
    ArmySpec& operator=(const ArmySpec&) = delete;
    ~ArmySpec();

    // Reads the file's root ({"army": {...}}). False when the specification is not
    // valid: no "army" object, no known side, a leaf without an entity group, a
    // heading with one. Members of a wrong type are noted in reading.
    bool read(const rapidjson::Value& root, staticmodel::SideSpecList& sides, ArmySpecReading& reading);

    const std::string& getCode() const { return code_; }
    const std::string& getTitle() const { return title_; }
    const std::string& getDesc() const { return desc_; }
    int32_t getMaxAp() const { return maxap_; }
    // The code up to its first "/"; empty when it has none.
    std::string getEra() const;
    const staticmodel::SideSpec* getSide() const { return side_; }

    // Top-level group, or null out of range.
    const ArmySpecGroup* getGroup(int32_t index) const;
    int32_t getGroupCount() const { return static_cast<int32_t>(groups_.size()); }
    int32_t getLeafGroupCount() const { return static_cast<int32_t>(leafGroups_.size()); }
    // Leaf group, or null out of range.
    const ArmySpecGroup* getLeafGroup(int32_t index) const;

private:
    std::string code_;
    std::string title_;
    std::string desc_;
    int32_t maxap_ = kDefaultMaxAp;
    std::vector<std::unique_ptr<ArmySpecGroup>> groups_;
    std::vector<const ArmySpecGroup*> leafGroups_;
    const staticmodel::SideSpec* side_ = nullptr;
};

} // namespace armies
