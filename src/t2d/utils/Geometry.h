// Plain vectors, sizes and rectangles: positions and extents on the map and on the screen.
// They stand on the ground floor, so the rules use them without the engine; the engine
// names them too (engine/Math.h, engine/Types.h).
#pragma once

#include <cmath>

namespace t2d::utils
{

// A pair of floats that starts at (0, 0) and does its arithmetic component by component. Most
// operations are constexpr, so constants can be built from it at compile time.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy)
        : x(xx)
        , y(yy)
    {
    }

    constexpr Vec2 operator+(const Vec2& o) const { return { x + o.x, y + o.y }; }
    constexpr Vec2 operator-(const Vec2& o) const { return { x - o.x, y - o.y }; }
    constexpr Vec2 operator-() const { return { -x, -y }; }
    constexpr Vec2 operator*(float s) const { return { x * s, y * s }; }
    // No check for zero: s must be non-zero, or the components become infinite or NaN.
    constexpr Vec2 operator/(float s) const { return { x / s, y / s }; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison without a tolerance: values reached by different arithmetic may differ in
    // the last bit and count as unequal, and a NaN component makes a vector unequal even to
    // itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    // Not constexpr, because std::sqrt is not portably so. (3, 4) gives sqrt(9 + 16) = 5.
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }

    // Only declared here, since a type is incomplete inside its own body and cannot yet have a
    // constexpr member of itself; the values follow the struct.
    static const Vec2 ZERO;
    static const Vec2 ONE;
};

// inline lets many source files include this definition without clashing at link time.
inline constexpr Vec2 Vec2::ZERO { 0.0f, 0.0f };
inline constexpr Vec2 Vec2::ONE { 1.0f, 1.0f };

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz)
        : x(xx)
        , y(yy)
        , z(zz)
    {
    }
    // Puts a flat position at a depth: (2, 3) with 1 gives (2, 3, 1). xy() goes back and drops z.
    constexpr Vec3(const Vec2& v, float zz)
        : x(v.x)
        , y(v.y)
        , z(zz)
    {
    }

    constexpr Vec3 operator+(const Vec3& o) const { return { x + o.x, y + o.y, z + o.z }; }
    constexpr Vec3 operator-(const Vec3& o) const { return { x - o.x, y - o.y, z - o.z }; }
    constexpr Vec3 operator*(float s) const { return { x * s, y * s, z * s }; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr Vec2 xy() const { return { x, y }; }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h)
        : width(w)
        , height(h)
    {
    }
    // explicit, so a position never turns into an extent unnoticed; toVec2() is the way back.
    constexpr explicit Size(const Vec2& v)
        : width(v.x)
        , height(v.y)
    {
    }

    constexpr Size operator*(float s) const { return { width * s, height * s }; }
    constexpr Size operator/(float s) const { return { width / s, height / s }; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Vec2 toVec2() const { return { width, height }; }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO { 0.0f, 0.0f };

// An axis-aligned rectangle: origin is the corner with the smallest coordinates.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h)
        : origin(x, y)
        , size(w, h)
    {
    }
    constexpr Rect(const Vec2& o, const Size& s)
        : origin(o)
        , size(s)
    {
    }

    constexpr float getMinX() const { return origin.x; }
    // Derived from origin and size, which nothing normalises: with a negative width this lies left
    // of getMinX() and containsPoint() finds no point inside.
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const
    {
        // Two rectangles are apart when one ends before the other begins on either axis. The
        // comparisons are strict, so touching counts: x from 0 to 10 meets a neighbour starting at
        // 10 (10 < 10 is false), but not one starting at 11.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY()
            || r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }


    static const Rect ZERO;
};

// Not an empty set of points: as edges count as inside, it contains (0, 0).
inline constexpr Rect Rect::ZERO { 0.0f, 0.0f, 0.0f, 0.0f };

} // namespace t2d::utils
