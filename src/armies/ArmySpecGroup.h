// One group of an army specification: a heading with nested groups, or a leaf
// that the player may choose, bringing the units of its entity group at a points
// cost. Owned by its armies::ArmySpec (or its parent group) for the whole run.
#pragma once

#include "components/QualityComponent.h"

#include <cstdint>
#include <memory>
#include <rapidjson/fwd.h>
#include <set>
#include <string>
#include <vector>

namespace armies
{

class EntityGroup;
class EntityGroupList;

// The value times the points factor of the quality, in single precision: Levy
// 0.5653231, Raw 0.7518797, Average 1, Veteran 1.333, Elite 1.7689; any other
// quality leaves the value as it is.
float qualityPointsFactor(components::TroopQuality quality, float value);

// The nearest integer, halves to even; clamped to the int32 range, 0 for NaN.
int32_t roundPointsHalfEven(float value);

// What reading a specification file needs, and what it found wrong with it.
struct ArmySpecReading {
    EntityGroupList& entityGroups;
    // The file, for messages.
    std::string file;
    // The first member found of a wrong type ("groups[1].quality"); empty when none.
    std::string malformedMember;
    void malformed(const std::string& member)
    {
        if (malformedMember.empty())
            malformedMember = member;
    }
};

class ArmySpecGroup
{
public:
    // Nested deeper than this, a specification is refused: real ones nest a few levels.
    static constexpr int kMaxDepth = 32;

    explicit ArmySpecGroup(const ArmySpecGroup* parent);
    ArmySpecGroup(const ArmySpecGroup&) = delete;
    ArmySpecGroup& operator=(const ArmySpecGroup&) = delete;
    ~ArmySpecGroup();

    // Reads the group object and its nested groups; place names it in messages
    // ("groups[2]"). False only when the nesting is too deep.
    bool read(const rapidjson::Value& value, ArmySpecReading& reading, const std::string& place, int depth);
    // Appends the leaves below (or this group, when it is one) in depth-first file
    // order; false when a leaf has no entity group or a heading has one.
    bool collectLeafGroups(std::vector<const ArmySpecGroup*>& leaves) const;

    const std::string& getName() const { return name_; }
    const std::string& getDeploymentArea() const { return deploymentArea_; }
    const std::string& getReserveArea() const { return reserveArea_; }
    int32_t getPoints() const { return points_; }
    bool isReserveOnly() const { return reserveOnly_; }
    bool isNonOptional() const { return nonOptional_; }
    bool isArriveOffMap() const { return arriveOffMap_; }
    bool isOrNext() const { return orNext_; }
    const EntityGroup* getEntities() const { return entities_; }
    bool hasQuality() const { return hasQuality_; }
    components::TroopQuality getQuality() const { return quality_; }
    int32_t getRandomArrival() const { return randomArrival_; }
    const std::vector<std::unique_ptr<ArmySpecGroup>>& getGroups() const { return groups_; }
    const ArmySpecGroup* getParent() const { return parent_; }
    const std::set<int32_t>& getPreplannedTurns() const { return preplannedTurns_; }
    int32_t getMinimumPlanAhead() const { return minimumPlanAhead_; }
    // A group with nested groups is a heading, not a choice.
    bool isLeaf() const { return groups_.empty(); }

private:
    std::string name_;
    std::string deploymentArea_;
    std::string reserveArea_;
    int32_t points_ = 0;
    bool reserveOnly_ = false;
    bool nonOptional_ = false;
    bool arriveOffMap_ = false;
    bool orNext_ = false;
    const EntityGroup* entities_ = nullptr;
    bool hasQuality_ = false;
    components::TroopQuality quality_ = components::TroopQuality::Average;
    int32_t randomArrival_ = -1;
    std::vector<std::unique_ptr<ArmySpecGroup>> groups_;
    const ArmySpecGroup* parent_;
    std::set<int32_t> preplannedTurns_;
    int32_t minimumPlanAhead_ = 2;
};

} // namespace armies
