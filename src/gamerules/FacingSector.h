// Which side of a facing unit another hex lies on: the front, flank and rear marks the
// facing choice paints around a unit.
#pragma once

#include "gamerules/RangedCombat.h"
#include "t2d/utils/Geometry.h"

namespace staticmodel
{
class Hex;
}

namespace gamerules
{

// With P the unit hex's centre and Q the other's: Front when Q lies within 60 degrees of
// the direction seen from just ahead of P (P + 0.05 x direction), else Flank within 120
// degrees seen from just behind P, else Rear. direction: a unit vector. The unit's own
// hex lies ahead of the point behind P, so it counts as Flank.
AttackSector getFacingSector(
    const staticmodel::Hex& unitHex, t2d::utils::Vec2 direction, const staticmodel::Hex& other);

} // namespace gamerules
