/*
 * Reads one group of a specification with all its subgroups and works out its points from the
 * total of its entity group and its troop quality. The recursion carries a place string for
 * messages and a depth that limits the nesting. Once a tree is read, collectLeafGroups walks it in
 * the same order to number the leaves and to check that leaves, and no headings, have an entity
 * group. Members of a wrong type are mostly noted in the shared reading object while reading goes
 * on with a default.
 */
#include "armies/ArmySpecGroup.h"

#include "armies/EntityGroup.h"
#include "armies/EntityGroupList.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <rapidjson/document.h>

namespace armies
{

// Returns the scaled value, not the factor: 10 points give 17.689 for Elite and about 5.65 for
// Levy. Average has no case of its own and leaves the value as it is.
float qualityPointsFactor(components::TroopQuality quality, float value)
{
    switch (quality) {
    case components::TroopQuality::Levy:
        return value * 0.5653231f;
    case components::TroopQuality::Raw:
        return value * 0.7518797f;
    case components::TroopQuality::Veteran:
        return value * 1.333f;
    case components::TroopQuality::Elite:
        return value * 1.7689f;
    default:
        return value;
    }
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t roundPointsHalfEven(float value)
{
    // Has to come first: NaN fails both range comparisons below, and converting it to an integer
    // is undefined.
    if (std::isnan(value))
        return 0;
    // Beyond the range every float is whole: clamping first keeps the conversion defined.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    // Rounding down, also below zero, keeps the fraction from 0 up to 1: -2.5 splits into -3 and
    // 0.5, and as -3 is odd the result is -2.
    const double whole = std::floor(static_cast<double>(value));
    const double fraction = static_cast<double>(value) - whole;
    auto result = static_cast<int64_t>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0))
        ++result;
    return static_cast<int32_t>(result);
}

namespace
{

// A string member, "" when absent; a member of another type marks the file malformed.
std::string readSpecString(
    const rapidjson::Value& object, const char* key, ArmySpecReading& reading, const std::string& place)
{
    auto member = object.FindMember(key);
    if (member == object.MemberEnd())
        return {};
    if (!member->value.IsString()) {
        reading.malformed(place + key);
        return {};
    }
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// Unlike the string and integer readers, this takes a value of another type as false without
// noting it.
bool isTrue(const rapidjson::Value& object, const char* key)
{
    auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsTrue();
}

int32_t readSpecInt(const rapidjson::Value& object, const char* key, int32_t defaultValue,
    ArmySpecReading& reading, const std::string& place)
{
    auto member = object.FindMember(key);
    if (member == object.MemberEnd())
        return defaultValue;
    if (!member->value.IsInt()) {
        reading.malformed(place + key);
        return defaultValue;
    }
    return member->value.GetInt();
}

} // namespace

ArmySpecGroup::ArmySpecGroup(const ArmySpecGroup* parent)
    : parent_(parent)
{
}

ArmySpecGroup::~ArmySpecGroup() = default;

bool ArmySpecGroup::read(
    const rapidjson::Value& value, ArmySpecReading& reading, const std::string& place, int depth)
{
    // Top-level groups start at depth 1. The limit bounds this recursion and with it the one in
    // collectLeafGroups.
    if (depth > kMaxDepth) {
        reading.malformed(place + " (nested deeper than " + std::to_string(kMaxDepth) + " levels)");
        return false;
    }
    const std::string prefix = place + ".";
    name_ = readSpecString(value, "name", reading, prefix);
    deploymentArea_ = readSpecString(value, "deploymentArea", reading, prefix);
    reserveArea_ = readSpecString(value, "reserveArea", reading, prefix);
    reserveOnly_ = isTrue(value, "reserveOnly");
    nonOptional_ = isTrue(value, "nonOptional");
    arriveOffMap_ = isTrue(value, "arriveOffMap");
    randomArrival_ = readSpecInt(value, "randomArrival", -1, reading, prefix);

    if (auto quality = value.FindMember("quality"); quality != value.MemberEnd()) {
        const std::string name = readSpecString(value, "quality", reading, prefix);
        // A value that is no string was already noted by readSpecString; an unknown name is logged
        // but does not mark the file malformed, and the points then stay unscaled.
        if (quality->value.IsString()) {
            components::TroopQuality found = components::TroopQuality::Average;
            hasQuality_ = components::findTroopQuality(name, found);
            if (hasQuality_)
                quality_ = found;
            else
                logger_log(3, "Invalid quality '%s'", name.c_str());
        }
    }

    if (auto orNext = value.FindMember("orNext"); orNext != value.MemberEnd()) {
        if (orNext->value.IsBool())
            orNext_ = orNext->value.GetBool();
        else
            reading.malformed(prefix + "orNext");
    }

    if (auto groups = value.FindMember("groups"); groups != value.MemberEnd() && groups->value.IsArray()) {
        rapidjson::SizeType index = 0;
        for (const rapidjson::Value& element : groups->value.GetArray()) {
            const std::string childPlace = prefix + "groups[" + std::to_string(index++) + "]";
            if (!element.IsObject())
                continue;
            // The child keeps a plain pointer to this group, so a group must stay at its address
            // once it has children; holding each one by unique_ptr lets the vectors grow without
            // moving them.
            auto child = std::make_unique<ArmySpecGroup>(this);
            const bool deepEnough = child->read(element, reading, childPlace, depth + 1);
            groups_.push_back(std::move(child));
            if (!deepEnough)
                return false;
        }
    }

    if (value.HasMember("entities")) {
        const std::string name = readSpecString(value, "entities", reading, prefix);
        if (value["entities"].IsString()) {
            entities_ = reading.entityGroups.get(name);
            // An unknown entity group leaves the pointer null and the points untouched;
            // collectLeafGroups later reports such a leaf as invalid.
            if (entities_) {
                const float total = entities_->getTotal();
                // Needs the quality read above: a total of 10 at Veteran gives 13.33 and so 13
                // points.
                points_ = roundPointsHalfEven(hasQuality_ ? qualityPointsFactor(quality_, total) : total);
            }
        }
    }

    if (auto preplanned = value.FindMember("preplanned");
        preplanned != value.MemberEnd() && preplanned->value.IsObject()) {
        const rapidjson::Value& plan = preplanned->value;
        if (auto turns = plan.FindMember("turns"); turns != plan.MemberEnd() && turns->value.IsArray())
            for (const rapidjson::Value& turn : turns->value.GetArray())
                if (turn.IsInt())
                    preplannedTurns_.insert(turn.GetInt());
        // The default of 2 applies when a plan is present without this member; with no plan the
        // field keeps its initial value.
        minimumPlanAhead_ = readSpecInt(plan, "minimumPlanAhead", 2, reading, prefix + "preplanned.");
    }
    return true;
}

bool ArmySpecGroup::collectLeafGroups(std::vector<const ArmySpecGroup*>& leaves) const
{
    if (isLeaf()) {
        // Added even without an entity group, so a bad leaf does not shift the numbers of those
        // after it.
        leaves.push_back(this);
        return entities_ != nullptr;
    }
    bool valid = true;
    for (const auto& group : groups_)
        if (!group->collectLeafGroups(leaves))
            valid = false;
    return valid && entities_ == nullptr;
}

} // namespace armies
