#include "replay/records/RandomValuesRecord.h"

#include <array>

namespace replay
{

std::string randomValuePurposeName(RandomValuePurpose purpose)
{
    static constexpr std::array<const char*, 15> kNames = { "None", "AmmoRecovery", "RecoverFromSuppressed",
        "RollToHit", "RollToSave", "RollToDestroy", "RollForDamage", "GlancingHitConsequences",
        "PenetratingHitConsequences", "CloseAssaultSkillTest", "CloseAssault", "BlastEffect", "AntiAircraft",
        "AntiAircraftDespiteLowAmmo", "COUNT" };
    const auto index = static_cast<size_t>(purpose);
    return index < kNames.size() ? kNames[index] : "[Unknown RandomValuePurpose]";
}

} // namespace replay
