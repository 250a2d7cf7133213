// The three movement abilities, indexed by their kind (Land, Air, Sea), as the Mobility
// component's factory hands them out. Declared apart from the abilities' rules so that
// the component factories need nothing of them.
#pragma once

#include <array>

namespace gamerules
{

class MovementAbility;

using MovementAbilities = std::array<const MovementAbility*, 3>;

} // namespace gamerules
