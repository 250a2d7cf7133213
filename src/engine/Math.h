// The 4x4 matrix of the engine layer, and its vectors: node transforms, cameras and the
// extra transforms that drawing code builds by hand.
#pragma once

#include "t2d/utils/Geometry.h"

namespace engine
{

using t2d::utils::Vec2;
using t2d::utils::Vec3;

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
