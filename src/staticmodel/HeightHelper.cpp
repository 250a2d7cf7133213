#include "staticmodel/HeightHelper.h"

#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/LevelHeight.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace staticmodel
{

namespace
{

constexpr double PI = std::numbers::pi;

// A hex's own level, its neighbours' levels (its own where one is missing) and
// which of them count as lower.
struct Surroundings {
    const Hex& hex;
    float level;
    float base;

    const Hex* neighbour(int d) const { return hex.getNeighbour(d % DIRECTION_COUNT); }
    float levelOf(int d) const
    {
        const Hex* n = neighbour(d);
        return n ? static_cast<float>(n->getElevation()) : level;
    }
    bool isLower(int d) const { return levelOf(d) <= base + 0.1f; }
    bool hasLowerNeighbour() const
    {
        for (int d = 0; d < DIRECTION_COUNT; ++d)
            if (neighbour(d) && isLower(d))
                return true;
        return false;
    }
};

// Whether the neighbour lies on the point's side of the hex: the angle between the
// two directions, taken without normalising, is below a right angle.
bool onPointSide(const t2d::utils::Vec2& centre, const Hex& neighbour, const t2d::utils::Vec2& point)
{
    return static_cast<double>(angleBetween(neighbour.getPosition() - centre, point - centre)) < PI / 2.0;
}

// The neighbour's centre that a ridge from the hex centre runs towards, when the
// point lies between two lower neighbours; false when there is no ridge there.
bool findRidgeTarget(
    const Surroundings& around, int corner, const t2d::utils::Vec2& point, t2d::utils::Vec2& target)
{
    const t2d::utils::Vec2 centre = around.hex.getPosition();
    const int n1 = corner;
    const int n2 = (corner + 5) % DIRECTION_COUNT;
    if (!around.isLower(n1)) {
        target = centre + kDirectionOffsets[static_cast<size_t>(n1)];
        return true;
    }
    if (!around.isLower(n2)) {
        target = centre + kDirectionOffsets[static_cast<size_t>(n2)];
        return true;
    }
    bool found = false;
    const int n3 = (corner + 4) % DIRECTION_COUNT;
    const Hex* beyondN2 = around.neighbour(n3);
    if (beyondN2 && !around.isLower(n3) && onPointSide(centre, *beyondN2, point)) {
        target = beyondN2->getPosition();
        found = true;
    }
    const int n0 = (corner + 1) % DIRECTION_COUNT;
    const Hex* beyondN1 = around.neighbour(n0);
    if (beyondN1 && !around.isLower(n0) && onPointSide(centre, *beyondN1, point)) {
        target = beyondN1->getPosition();
        found = true;
    }
    return found;
}

// The unclamped level at the point on a slope: along a ridge towards target, or a
// cone about the centre.
float slopeLevel(float level, const t2d::utils::Vec2& centre, const t2d::utils::Vec2& point,
    const t2d::utils::Vec2* target)
{
    if (!target)
        return level + ((point - centre).length() * -HEX_WIDTH) * 1.5f;
    const t2d::utils::Vec2 w = point - centre;
    const t2d::utils::Vec2 v = *target - centre;
    const float t = std::clamp(w.dot(v) / v.dot(v), 0.0f, 1.0f);
    const t2d::utils::Vec2 nearest = centre + v * t;
    const float fromRidge = (point - nearest).length();
    const float toTarget = (*target - nearest).length();
    const float along = (toTarget - HEX_HALF_WIDTH) / HEX_HALF_WIDTH;
    const float g = t2d::utils::detSin(static_cast<float>(static_cast<double>(along) * PI - PI / 2.0));
    // The ridge is 0.3333 wide at the shared edge and HEX_HALF_WIDTH at the centre.
    const float width = 0.3333f + 0.24405026f * (g + 1.0f) * 0.5f;
    return level - fromRidge / width;
}

// The sine-eased level between the base (one level down) and the unclamped level d.
float eased(float d, float base)
{
    return base
        + (t2d::utils::detSin(static_cast<float>(static_cast<double>(d - base) * PI - PI / 2.0)) + 1.0f)
        * 0.5f;
}

} // namespace

float getLevelHeight(const HeightHelper& helper, int32_t elevation)
{
    const float level = static_cast<float>(elevation);
    return eased(level, level - 1.0f) * helper.hillHeight;
}

float getTerrainHeight(const HeightHelper& helper, bool inWorldUnits, float x, float y)
{
    const t2d::utils::Vec2 point(x, y);
    const Hex* hex = helper.world->getHexAt(point);
    if (!hex)
        return 0.0f;
    const float level = static_cast<float>(hex->getElevation());
    const Surroundings around { *hex, level, level - 1.0f };

    float d = level;
    if (around.hasLowerNeighbour()) {
        const t2d::utils::Vec2 centre = hex->getPosition();
        const int corner = sideFromVector(point - centre);
        if (around.isLower(corner) || around.isLower(corner + 5)) {
            t2d::utils::Vec2 target;
            const bool ridge = findRidgeTarget(around, corner, point, target);
            d = std::max(slopeLevel(level, centre, point, ridge ? &target : nullptr), around.base);
        }
    }
    const float value = eased(d, around.base);
    return inWorldUnits ? value * helper.hillHeight : value;
}

} // namespace staticmodel
