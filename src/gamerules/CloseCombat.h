// The shared face of the close-combat rules (melee and charges): one object per
// attacker and defender whose constructor gathers the modifiers and works out
// the minimum rolls, the attacks, the chances and the expected losses of both
// sides without drawing from the die. Which era's rules judge a fight depends on
// the defender's defence component. The orders hand such objects to their
// callers to own, so they are deleted through this base.
#pragma once

#include "gamerules/tables/CloseModifier.h"

#include <vector>

namespace gamerules
{

class CloseCombat
{
public:
    virtual ~CloseCombat() = default;

    virtual int getAttackerTroopType() const = 0;
    virtual int getDefenderTroopType() const = 0;
    virtual int getBaseAdvantage() const = 0;
    virtual std::vector<const CloseModifier*> getAttackerModifiers() const = 0;
    virtual std::vector<const CloseModifier*> getDefenderModifiers() const = 0;
    virtual int getAttackerModifierTotal() const = 0;
    virtual int getDefenderModifierTotal() const = 0;
    virtual float getDefenderHitChance() const = 0;
    virtual float getAttackerHitChance() const = 0;
    virtual int getAttackerAttacks() const = 0;
    virtual int getDefenderAttacks() const = 0;
    // The lowest roll on twelve that scores for the attacker (0 for rules without one).
    virtual int getAttackerMinimumRoll() const = 0;
};

} // namespace gamerules
