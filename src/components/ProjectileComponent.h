// A projectile in flight: a transient entity that the projectile system moves
// from the entity that fired it to its target, drawn with a sprite frame or an
// animation.
#pragma once

#include "components/TableComponent.h"
#include "t2d/utils/InternedString.h"

#include <cstdint>

namespace staticmodel
{
class RangedWeaponSpec;
}

namespace components
{

class ProjectileComponent : public AlwaysWrittenComponent<ProjectileComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Projectile;

    // a, ia, t, w, f, anim, s, wi, na, aa, th: what is saved.
    static const FieldTable<ProjectileComponent> kFields;

    uint32_t attacker = 0;
    // The entity whose ranged weapon fired: the attacker or one of its attached children.
    uint32_t ia = 0;
    uint32_t target = 0;
    // Where it flies when its target has no position; -1 none.
    int32_t targetHex = -1;
    // Not owned; may be null.
    const staticmodel::RangedWeaponSpec* weaponSpec = nullptr;
    // frame names an animation rather than a single sprite frame.
    bool animated = false;
    t2d::utils::InternedString frame;
    // Not the first projectile of its volley: it lands without resolving.
    bool s = false;
    // The entry of the holder's weapon list that fired it.
    int32_t weaponIndex = 0;
    // Fired with no ammunition left: the rules judge it as low on ammunition.
    bool noAmmo = false;
    // Fired the weapon's alternate rounds (smoke).
    bool alternateAmmo = false;
};

} // namespace components
