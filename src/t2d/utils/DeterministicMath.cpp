/*
 * Evaluates the functions by shrinking the argument to a small interval, running a fixed
 * polynomial there in double and undoing the shrink. Sine and cosine share one reduction by
 * quarter turns and pick a kernel and sign from the quadrant. The inverse functions all end in one
 * finite arc tangent of two sides, after their own entry checks have dealt with NaN, infinities
 * and zeros. Reordering the arithmetic, even into an algebraically equal form, can change result
 * bits.
 */
#include "t2d/utils/DeterministicMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace t2d::utils
{

namespace
{

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kSixthPi = 0x1.0c152382d7366p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts, the first two with 33 significant bits, so that k times
// each of them is exact for every quadrant count k below 2^20.
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
// tan(pi/12) and tan(pi/6): above the first, atan is taken about pi/6.
constexpr double kTanTwelfthPi = 0x1.126145e9ecd56p-2;
constexpr double kTanSixthPi = 0x1.279a74590331cp-1;

// Taylor series to x^17 and x^18: on |r| <= pi/4 the first left-out term is
// below 2^-60 of the result.
double sinKernel(double r)
{
    const double r2 = r * r;
    double p = -1.0 / 355687428096000.0;
    p = 1.0 / 1307674368000.0 + r2 * p;
    p = -1.0 / 6227020800.0 + r2 * p;
    p = 1.0 / 39916800.0 + r2 * p;
    p = -1.0 / 362880.0 + r2 * p;
    p = 1.0 / 5040.0 + r2 * p;
    p = -1.0 / 120.0 + r2 * p;
    p = 1.0 / 6.0 + r2 * p;
    return r - (r * r2) * p;
}

double cosKernel(double r)
{
    const double r2 = r * r;
    double p = 1.0 / 6402373705728000.0;
    p = -1.0 / 20922789888000.0 + r2 * p;
    p = 1.0 / 87178291200.0 + r2 * p;
    p = -1.0 / 479001600.0 + r2 * p;
    p = 1.0 / 3628800.0 + r2 * p;
    p = -1.0 / 40320.0 + r2 * p;
    p = 1.0 / 720.0 + r2 * p;
    p = -1.0 / 24.0 + r2 * p;
    p = 0.5 + r2 * p;
    return 1.0 - r2 * p;
}

// atan on |t| <= tan(pi/12): the series to t^33, whose first left-out term is
// below 2^-60 of the result.
double atanSeries(double t)
{
    const double t2 = t * t;
    double p = 1.0 / 33.0;
    // The start value is the t^33 term, n = 16; the loop adds the lower terms down to n = 0, with
    // odd n negative.
    for (int n = 15; n >= 0; --n) {
        const double term = 1.0 / static_cast<double>(2 * n + 1);
        p = (n % 2 ? -term : term) + t2 * p;
    }
    return t * p;
}

// atan of a in [0, 1].
double atanUnit(double a)
{
    // Uses atan(a) = pi/6 + atan((a - tan(pi/6)) / (1 + a * tan(pi/6))), which brings larger
    // arguments back into the series' range: a = 1 becomes about 0.268, which is tan(pi/12).
    if (a <= kTanTwelfthPi)
        return atanSeries(a);
    return kSixthPi + atanSeries((a - kTanSixthPi) / (1.0 + a * kTanSixthPi));
}

// atan2 for finite arguments, not both zero.
double atan2Finite(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    // Dividing the smaller side by the larger keeps the ratio in [0, 1] and the divisor above
    // zero. For y = 1, x = -1 this gives pi/4, which the next step mirrors to 3*pi/4.
    double angle = ay <= ax ? atanUnit(ay / ax) : kHalfPi - atanUnit(ax / ay);
    if (x < 0.0)
        angle = kPi - angle;
    return std::signbit(y) ? -angle : angle;
}

// x reduced to r in [-pi/4, pi/4] with x = r + quadrant * pi/2.
double reduce(double x, int64_t& quadrant)
{
    // For x = 3 the product is about 1.91, so k is 2 and r is 3 - pi, about -0.1416. The largest
    // part of pi/2 is subtracted first, so that the smaller parts restore the bits lost in
    // cancellation.
    const double k = std::nearbyint(x * kTwoOverPi);
    quadrant = static_cast<int64_t>(k);
    return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

float detSin(float x)
{
    if (!std::isfinite(x))
        return kNaN;
    // Returned as it is to keep the sign of -0, which the reduction would turn into +0.
    if (x == 0.0f)
        return x;
    int64_t quadrant = 0;
    const double r = reduce(x, quadrant);
    double value = 0.0;
    // The mask also works for negative counts: x = -2 gives quadrant -1, which masks to 3, and
    // -cos(-0.429) is about -0.909.
    switch (quadrant & 3) {
    case 0:
        value = sinKernel(r);
        break;
    case 1:
        value = cosKernel(r);
        break;
    case 2:
        value = -sinKernel(r);
        break;
    default:
        value = -cosKernel(r);
        break;
    }
    return static_cast<float>(value);
}

float detCos(float x)
{
    if (!std::isfinite(x))
        return kNaN;
    int64_t quadrant = 0;
    const double r = reduce(x, quadrant);
    double value = 0.0;
    // Cosine is sine a quarter turn ahead, so each case matches the next one in detSin.
    switch (quadrant & 3) {
    case 0:
        value = cosKernel(r);
        break;
    case 1:
        value = -sinKernel(r);
        break;
    case 2:
        value = -cosKernel(r);
        break;
    default:
        value = sinKernel(r);
        break;
    }
    return static_cast<float>(value);
}

float detAtan2(float y, float x)
{
    if (std::isnan(x) || std::isnan(y))
        return kNaN;
    // signbit rather than y < 0, so that -0 counts as negative and selects the lower half turn.
    const bool negativeY = std::signbit(y);
    // Handled before any division, since infinity over infinity would give NaN.
    if (std::isinf(x) || std::isinf(y)) {
        double angle;
        if (std::isinf(x) && std::isinf(y))
            angle = x > 0.0f ? kPi / 4.0 : 3.0 * kPi / 4.0;
        else if (std::isinf(y))
            angle = kHalfPi;
        else
            angle = x > 0.0f ? 0.0 : kPi;
        return static_cast<float>(negativeY ? -angle : angle);
    }
    if (y == 0.0f) {
        if (std::signbit(x))
            return static_cast<float>(negativeY ? -kPi : kPi);
        return y;
    }
    if (x == 0.0f)
        return static_cast<float>(negativeY ? -kHalfPi : kHalfPi);
    return static_cast<float>(atan2Finite(y, x));
}

float detAtan(float x)
{
    if (std::isnan(x))
        return kNaN;
    if (x == 0.0f)
        return x;
    if (std::isinf(x))
        return static_cast<float>(x > 0.0f ? kHalfPi : -kHalfPi);
    return static_cast<float>(atan2Finite(x, 1.0));
}

float detAsin(float x)
{
    // Written as a negated comparison so that NaN is refused as well.
    if (!(std::fabs(x) <= 1.0f))
        return kNaN;
    if (x == 0.0f)
        return x;
    const double xd = x;
    // The other side of a right triangle with hypotenuse 1: x = 0.5 gives c of about 0.866 and an
    // angle of pi/6. It is zero only at x = 1 and x = -1.
    const double c = std::sqrt((1.0 - xd) * (1.0 + xd));
    if (c == 0.0)
        return static_cast<float>(x > 0.0f ? kHalfPi : -kHalfPi);
    return static_cast<float>(atan2Finite(xd, c));
}

float detAcos(float x)
{
    if (!(std::fabs(x) <= 1.0f))
        return kNaN;
    const double xd = x;
    const double s = std::sqrt((1.0 - xd) * (1.0 + xd));
    if (x == 0.0f)
        return static_cast<float>(kHalfPi);
    if (s == 0.0)
        return x > 0.0f ? 0.0f : static_cast<float>(kPi);
    // s is positive here, so a negative x lands between pi/2 and pi: x = -0.5 gives 2*pi/3.
    return static_cast<float>(atan2Finite(s, xd));
}

} // namespace t2d::utils
