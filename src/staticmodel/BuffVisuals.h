// How each buff (immobilised, suppressed, alert ...) is drawn on unit symbols,
// from "buffs" of "data/mod.json"; a buff the mod does not describe has no visual.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <rapidjson/fwd.h>

namespace staticmodel
{

enum class BuffType : int32_t {
    Immobilised,
    WeaponDestroyed,
    CrewStunned,
    Cautious,
    Suppressed,
    Alert,
    Encamped
};
inline constexpr std::array<const char*, 7> kBuffTypeNames
    = { "Immobilised", "WeaponDestroyed", "CrewStunned", "Cautious", "Suppressed", "Alert", "Encamped" };

// "COUNT" is a name the file may give as well.
enum class BuffVisualType : int32_t { None, Still, Animated, COUNT };
inline constexpr std::array<const char*, 4> kBuffVisualTypeNames = { "None", "Still", "Animated", "COUNT" };

struct BuffVisual {
    BuffType buffType;
    BuffVisualType visualType;
};

class BuffVisuals
{
public:
    // value: the "buffs" value, or null when the mod has none. A member that is
    // an object must hold "visual", else ModDataError.
    explicit BuffVisuals(const rapidjson::Value* value);

    // Null for a buff without a visual.
    const BuffVisual* get(BuffType type) const;

private:
    std::array<std::optional<BuffVisual>, kBuffTypeNames.size()> visuals_;
};

} // namespace staticmodel
