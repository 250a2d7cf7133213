// The fixed geometry of the hex map in hex-grid units (single precision): the six
// directions with their centre and corner offsets and mask bits, and the small 2-D
// vector helpers that rules, movement, drawing and the computer players share.
#pragma once

#include "t2d/utils/Geometry.h"

#include <array>
#include <cstdint>

namespace staticmodel
{

// Columns lie HEX_WIDTH apart (the float nearest 2/sqrt(3)); HEX_HALF_WIDTH is its exact half.
inline constexpr float HEX_WIDTH = 1.1547005f;
inline constexpr float HEX_HALF_WIDTH = 0.57735026f;
// A cell spans its centre +- HEX_HALF_HEIGHT down the rows (the float nearest 2/3).
inline constexpr float HEX_HALF_HEIGHT = 0.6666667f;
inline constexpr float HEX_CORNER_HEIGHT = 0.33333334f;
inline constexpr int DIRECTION_COUNT = 6;

// The step from a hex centre to its neighbour's centre, by direction (the same for every row).
inline constexpr std::array<t2d::utils::Vec2, DIRECTION_COUNT> kDirectionOffsets = {
    t2d::utils::Vec2 { HEX_HALF_WIDTH, 1.0f },
    t2d::utils::Vec2 { HEX_WIDTH, 0.0f },
    t2d::utils::Vec2 { HEX_HALF_WIDTH, -1.0f },
    t2d::utils::Vec2 { -HEX_HALF_WIDTH, -1.0f },
    t2d::utils::Vec2 { -HEX_WIDTH, 0.0f },
    t2d::utils::Vec2 { -HEX_HALF_WIDTH, 1.0f },
};

// Corner k of a cell; the neighbour in direction d lies across corners d and d + 1.
inline constexpr std::array<t2d::utils::Vec2, DIRECTION_COUNT> kCornerOffsets = {
    t2d::utils::Vec2 { 0.0f, HEX_HALF_HEIGHT },
    t2d::utils::Vec2 { HEX_HALF_WIDTH, HEX_CORNER_HEIGHT },
    t2d::utils::Vec2 { HEX_HALF_WIDTH, -HEX_CORNER_HEIGHT },
    t2d::utils::Vec2 { 0.0f, -HEX_HALF_HEIGHT },
    t2d::utils::Vec2 { -HEX_HALF_WIDTH, -HEX_CORNER_HEIGHT },
    t2d::utils::Vec2 { -HEX_HALF_WIDTH, HEX_CORNER_HEIGHT },
};

// The bit of direction d in every six-direction mask: 4, 8, 16, 32, 1, 2 for d = 0 to 5.
// The drawing code picks joined tiles by these masks, so the order is part of the art.
constexpr uint32_t directionMaskBit(int direction)
{
    return 1u << ((direction + 2) % DIRECTION_COUNT);
}

constexpr int oppositeDirection(int direction)
{
    return (direction + 3) % DIRECTION_COUNT;
}

// The direction 0 to 5 whose 60-degree sector holds the vector (direction 1 is +x,
// direction 0 lies 60 degrees from it towards +y). Ties round to even.
int facingFromVector(const t2d::utils::Vec2& v);
// The nearest corner index 0 to 5 of the vector's direction.
int sideFromVector(const t2d::utils::Vec2& v);
// The unit vector of a facing; facingFromVector gives the facing back.
t2d::utils::Vec2 vectorFromFacing(int facing);
t2d::utils::Vec2 vectorFromAngle(float radians);
// Distance from p to the line through a and b.
float distanceFromLine(const t2d::utils::Vec2& a, const t2d::utils::Vec2& b, const t2d::utils::Vec2& p);
// The unit vector of v; v itself when its length is already 1 or too small to divide by.
t2d::utils::Vec2 normalised(t2d::utils::Vec2 v);
// acos of the dot product clamped to [-1, 1]; meant for unit vectors.
float angleBetween(const t2d::utils::Vec2& u, const t2d::utils::Vec2& v);
// 2 when p, q, r are collinear (within 2^-23), 1 when r lies to the left of p->q, else 0.
int orientation(const t2d::utils::Vec2& p, const t2d::utils::Vec2& q, const t2d::utils::Vec2& r);
bool equalVec2(const t2d::utils::Vec2& a, const t2d::utils::Vec2& b);
bool equalVec3(const t2d::utils::Vec3& a, const t2d::utils::Vec3& b);
// Where the line through a1 and a2 meets the line through b1 and b2; (0, 0) for parallel lines.
t2d::utils::Vec2 lineIntersection(const t2d::utils::Vec2& a1, const t2d::utils::Vec2& a2,
    const t2d::utils::Vec2& b1, const t2d::utils::Vec2& b2);

} // namespace staticmodel
