/*
 * Turns one attack object into two effectiveness tables, soft and armoured, and works out the
 * ranges that follow from them. Position i of a table stands for range i + 1. The constructor
 * reads the soft table first, merges the armoured one into the same limits, and only then reads
 * the guaranteed hit ranges, whose defaults rest on those limits.
 */
#include "staticmodel/RangedWeaponAttack.h"

#include "t2d/utils/ModDataError.h"

#include <algorithm>
#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

// Effectiveness at or below this counts as none.
const float NO_EFFECT = 0.0001f;

// The numbers of a range table, when the key holds an array.
bool readTable(
    const rapidjson::Value& element, const char* key, const std::string& where, std::vector<float>& out)
{
    // An empty array still returns true; only a missing key or another type returns false and
    // leaves the output untouched.
    const rapidjson::Value* table = findMember(element, key);
    if (!table || !table->IsArray())
        return false;
    for (rapidjson::SizeType i = 0; i < table->Size(); ++i) {
        if (!(*table)[i].IsNumber())
            failModData(elementPath(memberPath(where, key), i), "must be a number");
        out.push_back(static_cast<float>((*table)[i].GetDouble()));
    }
    return true;
}

int32_t tableLength(const std::vector<float>& table)
{
    return static_cast<int32_t>(table.size());
}

} // namespace

RangedWeaponAttack::RangedWeaponAttack(const rapidjson::Value& element, const std::string& where)
{
    if (!element.IsObject())
        failModData(where, "must be an object");
    // The first entry with an effect sets the nearest range: [0, 0.5, 0.3] gives a nearest range
    // of 2 and a maximum of 3. The maximum is the table's length, so trailing zeros count too.
    if (readTable(element, "byrange", where, soft_)) {
        for (size_t i = 0; i < soft_.size(); ++i) {
            if (soft_[i] > NO_EFFECT) {
                minEffectiveRange_ = static_cast<int32_t>(i) + 1;
                effectiveRange_ = true;
                break;
            }
        }
        maxRange_ = tableLength(soft_);
    }
    if (readTable(element, "byrangevsarmoured", where, armoured_)) {
        for (size_t i = 0; i < armoured_.size(); ++i) {
            if (armoured_[i] <= NO_EFFECT)
                continue;
            effectiveRange_ = true;
            const int32_t range = static_cast<int32_t>(i) + 1;
            // 0 means that no range has been found yet, so it needs its own test; no real range is
            // below it. With 3 from the soft table and 2 here, the result is 2.
            if (minEffectiveRange_ == 0 || range < minEffectiveRange_)
                minEffectiveRange_ = range;
        }
        maxRange_ = std::max(maxRange_, tableLength(armoured_));
        maxRangeArmoured_ = tableLength(armoured_);
    }
    vsCharging_ = optionalNumber(element, "vscharging", where, 0.0f);
    // Must follow both tables, since maxRange_ is the default. The armoured value in turn defaults
    // to this one, not to the length of the armoured table.
    guaranteedHitRange_ = optionalInt(element, "guaranteedhitrange", where, maxRange_);
    guaranteedHitRangeArmoured_
        = optionalInt(element, "guaranteedhitrangevsarmoured", where, guaranteedHitRange_);
}

float RangedWeaponAttack::getEffectiveness(int32_t range, bool againstArmoured) const
{
    const std::vector<float>& table = againstArmoured ? armoured_ : soft_;
    if (range < 1 || range > tableLength(table))
        return 0.0f;
    return table[static_cast<size_t>(range) - 1];
}

} // namespace staticmodel
