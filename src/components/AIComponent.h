// The computer player's instructions for one unit, set by scenario scripts:
// how it uses the unit, the area to move it towards, the area to keep it out
// of, and whether reaching the destination comes first.
#pragma once

#include "components/TableComponent.h"
#include "t2d/utils/InternedString.h"

#include <array>
#include <cstdint>

namespace components
{

enum class AIStance : uint32_t { Default, Passive, Defensive, Fanatical };
inline constexpr std::array<const char*, 4> kAIStanceNames
    = { "Default", "Passive", "Defensive", "Fanatical" };

class AIComponent : public TableComponent<AIComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::AI;

    // equals: all four fields, the area names by handle (kFields).
    // s, da, aa, dp: what is saved and compared.
    static const FieldTable<AIComponent> kFields;

    AIStance stance = AIStance::Default;
    // Names of scripting areas; null for none.
    t2d::utils::InternedString destinationArea;
    t2d::utils::InternedString avoidArea;
    bool destinationPriority = false;
};

} // namespace components
