/*
 * Sorts another hex into front, flank or rear by two angle tests in a fixed order, each made from
 * a point shifted slightly along the unit's direction.
 */
#include "gamerules/FacingSector.h"

#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"

namespace gamerules
{

namespace
{

constexpr float kEyeOffset = 0.05f;
// Both angles are in radians.
constexpr double kFrontAngle = 1.0471975511965976;
constexpr double kFlankAngle = 2.0943951023931953;

} // namespace

AttackSector getFacingSector(
    const staticmodel::Hex& unitHex, t2d::utils::Vec2 direction, const staticmodel::Hex& other)
{
    const t2d::utils::Vec2 p = unitHex.getPosition();
    const t2d::utils::Vec2 q = other.getPosition();
    const t2d::utils::Vec2 ahead { q.x - (p.x + kEyeOffset * direction.x),
        q.y - (p.y + kEyeOffset * direction.y) };
    if (static_cast<double>(staticmodel::angleBetween(direction, staticmodel::normalised(ahead)))
        <= kFrontAngle)
        return AttackSector::Front;
    // With direction (1, 0), P at the origin and Q at (0, 1), the first angle is about 93 degrees
    // and this one about 87, so Q is Flank.
    const t2d::utils::Vec2 behind { q.x - (p.x - kEyeOffset * direction.x),
        q.y - (p.y - kEyeOffset * direction.y) };
    if (static_cast<double>(staticmodel::angleBetween(direction, staticmodel::normalised(behind)))
        <= kFlankAngle)
        return AttackSector::Flank;
    return AttackSector::Rear;
}

} // namespace gamerules
