/*
 * Builds, combines and inverts the engine's 4x4 matrices and applies them to points and vectors.
 * Each factory starts from the identity that the default constructor copies in and overwrites only
 * the entries it needs. The in-place operations build such a matrix and pass it to multiply, which
 * goes through operator*. All the index arithmetic rests on column-major storage: the entry at a
 * given row and column is m[column * 4 + row].
 */
#include "engine/Math.h"

#include <cstring>

namespace engine
{

namespace
{
// A compile-time constant, so matrices constructed during static initialisation already get
// correct values.
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
}

const Mat4 Mat4::IDENTITY;

Mat4::Mat4()
{
    std::memcpy(m, kIdentity, sizeof m);
}

// Transposes while storing: the arguments come row by row but memory holds columns, so m14, the x
// translation, lands in m[12].
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
    float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    m[0] = m11;
    m[1] = m21;
    m[2] = m31;
    m[3] = m41;
    m[4] = m12;
    m[5] = m22;
    m[6] = m32;
    m[7] = m42;
    m[8] = m13;
    m[9] = m23;
    m[10] = m33;
    m[11] = m43;
    m[12] = m14;
    m[13] = m24;
    m[14] = m34;
    m[15] = m44;
}

Mat4 Mat4::createTranslation(float x, float y, float z)
{
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::createScale(float x, float y, float z)
{
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

Mat4 Mat4::createRotationX(float angle)
{
    Mat4 r;
    float c = std::cos(angle);
    float s = std::sin(angle);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

// Column 0 is where the x axis goes: for a quarter turn c is 0 and s is 1, so (1, 0) becomes (0,
// 1).
Mat4 Mat4::createRotationZ(float angle)
{
    Mat4 r;
    float c = std::cos(angle);
    float s = std::sin(angle);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

// Each pair of bounds must differ, since their difference is a divisor. With left 0 and right 800,
// m[0] is 0.0025 and m[12] is -1, so x = 0 maps to -1 and x = 800 to 1.
Mat4 Mat4::createOrthographicOffCenter(
    float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    Mat4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (farPlane - nearPlane);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

void Mat4::translate(float x, float y, float z)
{
    multiply(createTranslation(x, y, z));
}

void Mat4::scale(float x, float y, float z)
{
    multiply(createScale(x, y, z));
}

void Mat4::rotateX(float angle)
{
    multiply(createRotationX(angle));
}

void Mat4::rotateZ(float angle)
{
    multiply(createRotationZ(angle));
}

// Each result column is the left matrix's columns weighted by one column of `right`. The product
// is built in a separate matrix, so either operand may also be the destination, as in multiply.
Mat4 Mat4::operator*(const Mat4& right) const
{
    Mat4 r;
    const float* a = m;
    const float* b = right.m;
    for (int col = 0; col < 4; ++col) {
        const float b0 = b[col * 4 + 0];
        const float b1 = b[col * 4 + 1];
        const float b2 = b[col * 4 + 2];
        const float b3 = b[col * 4 + 3];
        for (int row = 0; row < 4; ++row)
            r.m[col * 4 + row] = a[row] * b0 + a[4 + row] * b1 + a[8 + row] * b2 + a[12 + row] * b3;
    }
    return r;
}

bool Mat4::inverse()
{
    // Cofactor expansion through 2x2 sub-determinants.
    const float* a = m;
    // The s terms come from the first two columns and the c terms from the last two; both the
    // determinant and the inverse reuse them.
    float s0 = a[0] * a[5] - a[4] * a[1];
    float s1 = a[0] * a[6] - a[4] * a[2];
    float s2 = a[0] * a[7] - a[4] * a[3];
    float s3 = a[1] * a[6] - a[5] * a[2];
    float s4 = a[1] * a[7] - a[5] * a[3];
    float s5 = a[2] * a[7] - a[6] * a[3];
    float c5 = a[10] * a[15] - a[14] * a[11];
    float c4 = a[9] * a[15] - a[13] * a[11];
    float c3 = a[9] * a[14] - a[13] * a[10];
    float c2 = a[8] * a[15] - a[12] * a[11];
    float c1 = a[8] * a[14] - a[12] * a[10];
    float c0 = a[8] * a[13] - a[12] * a[9];
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The limit is absolute, so very small scales count as singular too: 1e-6 on x and y with z at
    // 1 gives a determinant of about 1e-12.
    if (std::fabs(det) <= 1e-12f)
        return false;
    float inv = 1.0f / det;
    // `a` points into this matrix, so the result is collected apart and copied over only when
    // every entry has been read.
    Mat4 r;
    r.m[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
    r.m[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
    r.m[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
    r.m[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
    r.m[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
    r.m[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
    r.m[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
    r.m[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
    r.m[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
    r.m[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
    r.m[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
    r.m[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
    r.m[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
    r.m[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
    r.m[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
    r.m[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
    *this = r;
    return true;
}

// Drops the result of inverse(), so a singular matrix comes back as an unchanged copy; call
// inverse() where that case matters.
Mat4 Mat4::getInversed() const
{
    Mat4 r = *this;
    r.inverse();
    return r;
}

bool Mat4::isIdentity() const
{
    // A byte comparison without tolerance: an entry of -0.0 counts as different here, while
    // operator== takes it as equal to 0.
    return std::memcmp(m, kIdentity, sizeof m) == 0;
}

// Takes w as 1 and does not compute or divide by the resulting w, so it suits affine matrices and
// not perspective ones.
Vec3 Mat4::transformPoint(const Vec3& p) const
{
    return { m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
        m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] };
}

// Treats the point as lying at z = 0 and drops the resulting depth.
Vec2 Mat4::transformPoint(const Vec2& p) const
{
    return { m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13] };
}

Vec3 Mat4::transformVector(const Vec3& v) const
{
    return { m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
        m[2] * v.x + m[6] * v.y + m[10] * v.z };
}

bool Mat4::operator==(const Mat4& o) const
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i])
            return false;
    return true;
}

} // namespace engine
