// The movement rules of one kind of mover (land, air, sea): whether an entity
// may step into a hex. The composition root builds one of each kind for the
// whole run; Mobility components point at one of them and never own it.
#pragma once

#include "components/MovementEnums.h"

#include <array>

namespace gamerules
{

class MovementAbility
{
public:
    virtual ~MovementAbility() = default;
    MovementAbility(const MovementAbility&) = delete;
    MovementAbility& operator=(const MovementAbility&) = delete;

    virtual components::MovementAbilityType getKind() const = 0;

protected:
    MovementAbility() = default;
};

// The three abilities, indexed by their kind: Land, Air, Sea.
using MovementAbilities = std::array<const MovementAbility*, 3>;

} // namespace gamerules
