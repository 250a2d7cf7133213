/*
 * Turns the purpose and the value of a dice roll into forms that can be logged: a fixed name and a
 * whole number.
 */
#include "replay/records/RandomValuesRecord.h"

#include <array>
#include <cmath>

namespace replay
{

std::string randomValuePurposeName(RandomValuePurpose purpose)
{
    static constexpr std::array<const char*, 15> kNames = { "None", "AmmoRecovery", "RecoverFromSuppressed",
        "RollToHit", "RollToSave", "RollToDestroy", "RollForDamage", "GlancingHitConsequences",
        "PenetratingHitConsequences", "CloseAssaultSkillTest", "CloseAssault", "BlastEffect", "AntiAircraft",
        "AntiAircraftDespiteLowAmmo", "COUNT" };
    const auto index = static_cast<size_t>(purpose);
    // Index 14 gives "COUNT". A negative purpose becomes a huge index and ends at the fallback.
    return index < kNames.size() ? kNames[index] : "[Unknown RandomValuePurpose]";
}

std::optional<int64_t> roundRandomValue(float value)
{
    // nearbyint keeps the default rounding: halves go to the even neighbour.
    const double rounded = std::nearbyint(static_cast<double>(value));
    // Converting a double outside int64_t's range is undefined, so the limits sit just inside it.
    // NaN and infinities give no value; 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(rounded) || rounded < -9.2e18 || rounded > 9.2e18)
        return std::nullopt;
    return static_cast<int64_t>(rounded);
}

} // namespace replay
