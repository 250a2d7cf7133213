// Why an entity leaves the store; passed to every system before it goes. The
// remnant system leaves a remnant only for Destroyed.
#pragma once

#include <cstdint>

namespace state
{

enum class RemovalReason : uint32_t {
    Destroyed = 0,
    ScriptRemoved = 1,
    // A finished projectile, an expired remnant or smoke, a unit that leaves the game.
    RuleRemoved = 2,
    // Taken into another entity: loaded into a transporter, replaced by a morph.
    Absorbed = 3,
};

} // namespace state
