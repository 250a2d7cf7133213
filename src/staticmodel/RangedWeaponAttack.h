// One formation's ranged attack of a weapon: its effectiveness by range against
// soft and armoured targets and the ranges that follow. Part of a RangedWeaponSpec.
#pragma once

#include <algorithm>
#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace staticmodel
{

class RangedWeaponAttack
{
public:
    // element: one object of the weapon's "attacks"; where names it in errors.
    // Throws ModDataError for a value of the wrong type.
    RangedWeaponAttack(const rapidjson::Value& element, const std::string& where);

    // The table entry for a range in hexes (1 is adjacent); 0 outside the table.
    // There is no fall-back from one table to the other.
    float getEffectiveness(int32_t range, bool againstArmoured) const;
    const std::vector<float>& getEffectivenessSoft() const { return soft_; }
    const std::vector<float>& getEffectivenessArmoured() const { return armoured_; }
    float getEffectivenessVsCharging() const { return vsCharging_; }
    // The length of the longer of the two tables.
    int32_t getRangeCount() const { return static_cast<int32_t>(std::max(soft_.size(), armoured_.size())); }
    // The nearest range with an effect; 0 for none.
    int32_t getMinEffectiveRange() const { return minEffectiveRange_; }
    int32_t getMaxRange() const { return maxRange_; }
    int32_t getMaxRangeArmoured() const { return maxRangeArmoured_; }
    int32_t getGuaranteedHitRange() const { return guaranteedHitRange_; }
    int32_t getGuaranteedHitRangeArmoured() const { return guaranteedHitRangeArmoured_; }
    bool hasEffectiveRange() const { return effectiveRange_; }

private:
    std::vector<float> soft_;
    std::vector<float> armoured_;
    float vsCharging_ = 0.0f;
    int32_t minEffectiveRange_ = 0;
    int32_t maxRange_ = 0;
    int32_t maxRangeArmoured_ = 0;
    int32_t guaranteedHitRange_ = 0;
    int32_t guaranteedHitRangeArmoured_ = 0;
    bool effectiveRange_ = false;
};

} // namespace staticmodel
