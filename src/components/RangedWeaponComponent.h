// An entity's ranged weapons: one link per weapon, each pointing at its
// specification with the state the attack rules keep for it, and the values
// that concern the whole entity (hull arc, weapon groups, targets off the map).
#pragma once

#include "components/TableComponent.h"

#include <cstdint>
#include <set>
#include <vector>

namespace staticmodel
{
class RangedWeaponSpec;
}

namespace components
{

// The arc of a weapon that fires all round: 2π in single precision.
inline constexpr float kFullArc = 6.2831855f;

struct RangedWeaponLink {
    // Not owned; a link read without "w" has none, which validation reports.
    const staticmodel::RangedWeaponSpec* weaponSpec = nullptr;
    bool fired = false;
    // Multiplier of the rate of fire after the entity has moved.
    float masm = 1.0f;
    float sfo = 0.0f;
    // Radians; kFullArc is all round.
    float arc = kFullArc;
    float rd = 0.0f;
    bool swf = false;
    int32_t group = 0;
    int32_t rf = 0;
    int32_t s = 0;
    bool o = false;
    int32_t li = 0;
    std::vector<int32_t> m { 0 };

    // w, f, masm, rd, sfo, as, m, swf, g, rf, s, o, li: what a link saves and
    // compares, in the order they are written.
    static const FieldTable<RangedWeaponLink> kFields;

    // The link that a read fills: its "m" starts empty, so that the values
    // read replace the single 0 that a link without "m" gets at the end.
    static RangedWeaponLink unread()
    {
        RangedWeaponLink link;
        link.m.clear();
        return link;
    }
};

class RangedWeaponComponent : public TableComponent<RangedWeaponComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::RangedWeapon;

    // equals: every field of the component and of each link, weapons by pointer
    // (kFields); a float left out at its default compares by value, as both
    // zeros are left out alike.
    // l, bs, has, gc, ogpt, at, fawog, ta, flt, in the order they are written;
    // a component of one link writes that link's keys in place of "l". The
    // link's keys are read beside them, into the last link.
    static const FieldTable<RangedWeaponComponent> kFields;

    // The index of a link is the weapon index that orders and attacks name.
    std::vector<RangedWeaponLink> links;
    int32_t bs = 0;
    float hullArc = kFullArc;
    // The number of weapon groups.
    int32_t gc = 1;
    bool ogpt = false;
    bool fawog = false;
    std::set<int32_t> at;
    // -1: none.
    int32_t ta = -1;
    // An enemy off the map can be the target of a ranged attack only when set.
    bool targetableOffMap = false;
};

} // namespace components
