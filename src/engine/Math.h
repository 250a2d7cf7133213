// Vectors and the 4x4 matrix of the engine layer: node transforms, cameras and the
// extra transforms that drawing code builds by hand.
#pragma once

#include <cmath>

namespace engine
{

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
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }

    static const Vec2 ZERO;
    static const Vec2 ONE;
};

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

// Column-major 4x4 matrix (m[12..14] hold the translation), acting on column vectors.
// The in-place operations (translate, scale, rotateX, rotateZ, multiply) multiply on
// the right, so `m.translate(a); m.scale(s); m.translate(-a);` applies the last one
// first to a point: the usual way to build a transform about an anchor.
struct Mat4 {
    float m[16];

    Mat4();
    // Row by row, as a matrix is written on paper.
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
        float m32, float m33, float m34, float m41, float m42, float m43, float m44);

    static Mat4 createTranslation(float x, float y, float z);
    static Mat4 createTranslation(const Vec3& v) { return createTranslation(v.x, v.y, v.z); }
    static Mat4 createScale(float x, float y, float z);
    // Angles in radians, counter-clockwise looking down the axis towards the origin.
    static Mat4 createRotationX(float angle);
    static Mat4 createRotationZ(float angle);
    // Maps [left, right] x [bottom, top] x [-near, -far] onto the unit cube.
    static Mat4 createOrthographicOffCenter(
        float left, float right, float bottom, float top, float nearPlane, float farPlane);

    void translate(float x, float y, float z);
    void translate(const Vec3& v) { translate(v.x, v.y, v.z); }
    void scale(float x, float y, float z);
    void rotateX(float angle);
    void rotateZ(float angle);
    void multiply(const Mat4& right) { *this = *this * right; }

    // Inverts in place; false (and unchanged) for a singular matrix.
    bool inverse();
    Mat4 getInversed() const;
    bool isIdentity() const;

    Vec3 transformPoint(const Vec3& p) const;
    Vec2 transformPoint(const Vec2& p) const;
    // Direction only: the translation is not applied.
    Vec3 transformVector(const Vec3& v) const;

    Mat4 operator*(const Mat4& right) const;
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    static const Mat4 IDENTITY;
};

} // namespace engine
