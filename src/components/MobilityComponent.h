// How an entity moves this turn: its movement state and allowance, the
// movement rules it follows (one of the three shared abilities, not owned),
// and the flags and values that the movement, rout, force-march, air and
// anti-aircraft rules keep with it.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "components/MovementEnums.h"

#include <cstdint>

namespace gamerules
{
class MovementAbility;
}

namespace components
{

class MobilityComponent : public TableComponent<MobilityComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Mobility;
    static constexpr float kDefaultRc = 0.99f;
    static constexpr int32_t kNoMr = -1;
    // What an Air entity's da becomes when its value names none.
    static constexpr int32_t kAirDefaultDa = 5;

    // equals: every field, the ability by pointer (kFields).
    // m, a, sa, ma, re, rc, prc, al, fie, fm, fmr, mr, rpu, aac, da, aa, fwom:
    // what is saved and compared; the factory reads ma and da.
    static const FieldTable<MobilityComponent> kFields;

    // The kind of movementAbility; Land when it has none.
    MovementAbilityType getMovementAbilityType() const
    {
        return movementAbility ? abilityKind_ : MovementAbilityType::Land;
    }
    // Sets the shared ability with its kind, which the rule queries below the
    // abilities read.
    void setMovementAbility(const gamerules::MovementAbility* ability, MovementAbilityType kind)
    {
        movementAbility = ability;
        abilityKind_ = kind;
    }

    MovedThisTurn movedThisTurn = MovedThisTurn::No;
    RoutedOrEvaded routedOrEvaded = RoutedOrEvaded::No;
    // Movement points of one turn.
    float allowance = 1.0f;
    float sa = 0.0f;
    float rc = kDefaultRc;
    float prc = kDefaultRc;
    bool al = false;
    bool fie = false;
    // Set through setMovementAbility, which keeps its kind with it.
    const gamerules::MovementAbility* movementAbility = nullptr;
    bool forceMarched = false;
    bool forceMarchRolled = false;
    int32_t mr = kNoMr;
    bool rpu = false;
    bool aac = false;
    int32_t da = 0;
    bool aa = false;
    // An Air entity that has not moved draws no anti-aircraft fire at its turn's end.
    bool fwom = false;

private:
    MovementAbilityType abilityKind_ = MovementAbilityType::Land;
};

} // namespace components
