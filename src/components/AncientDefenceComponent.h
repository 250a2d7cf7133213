// A unit under the ancient rules: troop type, armour, phalanx kind, fragility
// and fanaticism, and the two flags that the combat rules set during a turn
// (hit on the flank, fought in close combat), which the turn's end clears.
#pragma once

#include "components/TableComponent.h"
#include "components/DefenceEnums.h"
#include "staticmodel/AncientTroop.h"

#include <cstdint>

namespace components
{

class AncientDefenceComponent : public TableComponent<AncientDefenceComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::AncientDefence;
    static constexpr int32_t kMaxFanaticism = 2;

    // tt, a, p, f, fan, tr, tc.
    static const FieldTable<AncientDefenceComponent> kFields;

    staticmodel::AncientTroopType troopType = staticmodel::AncientTroopType::None;
    ArmourType armour = ArmourType::None;
    PhalanxType phalanx = PhalanxType::None;
    FragileType fragile = FragileType::None;
    // 0 to 2; 1 or more counts as Fanatical.
    int32_t fanaticism = 0;
    bool tr = false;
    bool tc = false;
};

} // namespace components
