// The deterministic sine, cosine and arc tangents: exact bits against a table
// of correctly rounded results (worked out at 200 bits of precision, among them
// inputs where the C library's single-precision functions round the other
// way), symmetries that must hold bit for bit, and the special values.
#include "t2d/utils/DeterministicMath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using namespace t2d::utils;

namespace
{

// Names the function under test in a table row. A failure prints the number, counted from 0: Sin
// is 0 and Acos is 5.
enum class Fn { Sin, Cos, Atan2, Atan, Asin, Acos };

// One row of the table. Bit patterns name a float exactly, with no decimal rounding on the way in:
// 0x3f800000 is 1.0f, and its sine, about 0.841471, is expected as 0x3f576aa4.
struct BitCase {
    Fn fn;
    uint32_t a;
    // Read for Atan2 alone; rows of the other functions put zero here.
    uint32_t b;
    // The whole pattern must match, so a result one representable step away from the correctly
    // rounded one already fails.
    uint32_t expected;
};

// Lets one loop run rows of different functions. The one-argument functions ignore b.
float apply(Fn fn, float a, float b)
{
    switch (fn) {
    case Fn::Sin:
        return detSin(a);
    case Fn::Cos:
        return detCos(a);
    case Fn::Atan2:
        // The order is y, then x. For the row with y = 0.5 and x = -2 the angle lies in the second
        // quadrant, about 2.8966; swapping the arguments would give about -1.3258.
        return detAtan2(a, b);
    case Fn::Atan:
        return detAtan(a);
    case Fn::Asin:
        return detAsin(a);
    case Fn::Acos:
        return detAcos(a);
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here. Without
    // this line such a value would run off the end of the function, which is undefined behaviour.
    return 0.0f;
}

// Inputs and results as single-precision bit patterns; atan2 takes (y = a, x = b).
const BitCase kCases[] = {
    { Fn::Sin, 0x3f800000u, 0x00000000u, 0x3f576aa4u },
    { Fn::Cos, 0x3f800000u, 0x00000000u, 0x3f0a5140u },
    { Fn::Sin, 0x40490fdbu, 0x00000000u, 0xb3bbbd2eu },
    { Fn::Cos, 0x40490fdbu, 0x00000000u, 0xbf800000u },
    { Fn::Sin, 0x3fc90fdbu, 0x00000000u, 0x3f800000u },
    { Fn::Cos, 0x3fc90fdbu, 0x00000000u, 0xb33bbd2eu },
    { Fn::Sin, 0xbf000000u, 0x00000000u, 0xbef57744u },
    { Fn::Cos, 0xbf000000u, 0x00000000u, 0x3f60a940u },
    { Fn::Sin, 0x3a83126fu, 0x00000000u, 0x3a83126eu },
    { Fn::Cos, 0x3a83126fu, 0x00000000u, 0x3f7ffff8u },
    { Fn::Sin, 0x42c80000u, 0x00000000u, 0xbf01a12eu },
    { Fn::Cos, 0x42c80000u, 0x00000000u, 0x3f5cc0eeu },
    { Fn::Sin, 0x461c4000u, 0x00000000u, 0xbe9c797du },
    { Fn::Cos, 0x461c4000u, 0x00000000u, 0xbf73c074u },
    { Fn::Sin, 0xc0d66eadu, 0x00000000u, 0xbecfc18au },
    { Fn::Cos, 0xc0d66eadu, 0x00000000u, 0x3f69fa2eu },
    { Fn::Sin, 0x4072e6d3u, 0x00000000u, 0xbf1bb0a4u },
    { Fn::Cos, 0x4072e6d3u, 0x00000000u, 0xbf4b3738u },
    { Fn::Sin, 0x402cccc8u, 0x00000000u, 0x3edad1acu },
    { Fn::Cos, 0x402cccc8u, 0x00000000u, 0xbf67713du },
    { Fn::Sin, 0xbed602dcu, 0x00000000u, 0xbecfd561u },
    { Fn::Cos, 0xbed602dcu, 0x00000000u, 0x3f69f5c6u },
    { Fn::Sin, 0xc0b5c036u, 0x00000000u, 0x3f1147fdu },
    { Fn::Cos, 0xc0b5c036u, 0x00000000u, 0x3f52c863u },
    { Fn::Sin, 0x40bb490du, 0x00000000u, 0xbed5adcbu },
    { Fn::Cos, 0x40bb490du, 0x00000000u, 0x3f68a3d2u },
    { Fn::Sin, 0x40c506d9u, 0x00000000u, 0xbe00c8abu },
    { Fn::Cos, 0x40c506d9u, 0x00000000u, 0x3f7df7a5u },
    { Fn::Sin, 0x3e7f1a92u, 0x00000000u, 0x3e7c7924u },
    { Fn::Cos, 0x3e7f1a92u, 0x00000000u, 0x3f7818d0u },
    { Fn::Sin, 0x3dd03f37u, 0x00000000u, 0x3dcfe365u },
    { Fn::Cos, 0x3dd03f37u, 0x00000000u, 0x3f7ead7du },
    { Fn::Sin, 0xc0a8ec87u, 0x00000000u, 0x3f5802d3u },
    { Fn::Cos, 0xc0a8ec87u, 0x00000000u, 0x3f09631du },
    { Fn::Sin, 0xc11efb71u, 0x00000000u, 0x3efaaa5bu },
    { Fn::Cos, 0xc11efb71u, 0x00000000u, 0xbf5f38a1u },
    { Fn::Sin, 0xc0250f6cu, 0x00000000u, 0xbf0887fcu },
    { Fn::Cos, 0xc0250f6cu, 0x00000000u, 0xbf588d96u },
    { Fn::Sin, 0x3fda872bu, 0x00000000u, 0x3f7d9ed2u },
    { Fn::Cos, 0x3fda872bu, 0x00000000u, 0xbe0b4b9cu },
    { Fn::Sin, 0xc109d5d5u, 0x00000000u, 0xbf396e2du },
    { Fn::Cos, 0xc109d5d5u, 0x00000000u, 0xbf307f83u },
    { Fn::Sin, 0x40bc002bu, 0x00000000u, 0xbecb39d4u },
    { Fn::Cos, 0x40bc002bu, 0x00000000u, 0x3f6af845u },
    { Fn::Sin, 0xc0ab5bb7u, 0x00000000u, 0x3f4cf1eau },
    { Fn::Cos, 0xc0ab5bb7u, 0x00000000u, 0x3f196811u },
    { Fn::Sin, 0xc0ab1342u, 0x00000000u, 0x3f4e4b36u },
    { Fn::Cos, 0xc0ab1342u, 0x00000000u, 0x3f17967cu },
    { Fn::Sin, 0xc11273e2u, 0x00000000u, 0xbe894cbcu },
    { Fn::Cos, 0xc11273e2u, 0x00000000u, 0xbf769fa4u },
    { Fn::Atan2, 0x3f800000u, 0x3f800000u, 0x3f490fdbu },
    { Fn::Atan2, 0xbf800000u, 0xbf800000u, 0xc016cbe4u },
    { Fn::Atan2, 0x3f000000u, 0xc0000000u, 0x40396220u },
    { Fn::Atan2, 0xbf000000u, 0xc0000000u, 0xc0396220u },
    { Fn::Atan2, 0x3a83126fu, 0x40400000u, 0x39aec33eu },
    { Fn::Atan2, 0x40400000u, 0x3a83126fu, 0x3fc904eeu },
    { Fn::Atan2, 0x41eed452u, 0x416523e7u, 0x3f8fcf1au },
    { Fn::Atan2, 0x41b404dbu, 0x40de824cu, 0x3fa2b348u },
    { Fn::Atan2, 0xc1dfa579u, 0xc1243a53u, 0xbff61a3cu },
    { Fn::Atan2, 0xbe1662b5u, 0xc1b8694au, 0xc048a779u },
    { Fn::Atan2, 0x41d8f15au, 0xc0fc951bu, 0x3fed5135u },
    { Fn::Atan2, 0xc1a5b092u, 0x4198678fu, 0xbf53bf60u },
    { Fn::Atan2, 0xc1b40f1au, 0x41cd69beu, 0xbf383f7cu },
    { Fn::Atan2, 0xc033fd73u, 0x4047b0e8u, 0xbf3bca5au },
    { Fn::Atan2, 0xc116cba1u, 0xbf6af3bdu, 0xbfd57cc8u },
    { Fn::Atan2, 0xc19648a7u, 0xc1de2c4bu, 0xc022ffcfu },
    { Fn::Atan2, 0x41afa005u, 0xc17e874du, 0x400ca9d6u },
    { Fn::Atan2, 0x41868645u, 0xc18be3e0u, 0x40180c35u },
    { Fn::Atan2, 0x41e10256u, 0x41bd1a85u, 0x3f5f33f6u },
    { Fn::Atan2, 0x417499cbu, 0x417c47ecu, 0x3f451af6u },
    { Fn::Acos, 0x3f000000u, 0x00000000u, 0x3f860a92u },
    { Fn::Asin, 0x3f000000u, 0x00000000u, 0x3f060a92u },
    { Fn::Acos, 0xbf000000u, 0x00000000u, 0x40060a92u },
    { Fn::Asin, 0xbf000000u, 0x00000000u, 0xbf060a92u },
    { Fn::Acos, 0x3f7fbe77u, 0x00000000u, 0x3d37315au },
    { Fn::Asin, 0x3f7fbe77u, 0x00000000u, 0x3fc35650u },
    { Fn::Acos, 0xbf7fbe77u, 0x00000000u, 0x40463315u },
    { Fn::Asin, 0xbf7fbe77u, 0x00000000u, 0xbfc35650u },
    { Fn::Acos, 0x38d1b717u, 0x00000000u, 0x3fc90c94u },
    { Fn::Asin, 0x38d1b717u, 0x00000000u, 0x38d1b717u },
    { Fn::Acos, 0x3e25687eu, 0x00000000u, 0x3fb44b80u },
    { Fn::Asin, 0x3e25687eu, 0x00000000u, 0x3e2622d5u },
    { Fn::Acos, 0x3eeb4585u, 0x00000000u, 0x3f8bf2d0u },
    { Fn::Asin, 0x3eeb4585u, 0x00000000u, 0x3ef4742bu },
    { Fn::Acos, 0xbf414a95u, 0x00000000u, 0x401b4c12u },
    { Fn::Asin, 0xbf414a95u, 0x00000000u, 0xbf5b1093u },
    { Fn::Acos, 0xbd41f142u, 0x00000000u, 0x3fcf1ff9u },
    { Fn::Asin, 0xbd41f142u, 0x00000000u, 0xbd4203d4u },
    { Fn::Acos, 0x3f276eeau, 0x00000000u, 0x3f5b9e95u },
    { Fn::Asin, 0x3f276eeau, 0x00000000u, 0x3f368120u },
    { Fn::Acos, 0xbf190c1eu, 0x00000000u, 0x400d8ae1u },
    { Fn::Asin, 0xbf190c1eu, 0x00000000u, 0xbf240bd0u },
    { Fn::Acos, 0x3f58a967u, 0x00000000u, 0x3f0fcd8au },
    { Fn::Asin, 0x3f58a967u, 0x00000000u, 0x3f812916u },
    { Fn::Atan, 0x3e800000u, 0x00000000u, 0x3e7adbb0u },
    { Fn::Atan, 0x40000000u, 0x00000000u, 0x3f8db70du },
    { Fn::Atan, 0xc0f00000u, 0x00000000u, 0xbfb81868u },
    { Fn::Atan, 0x461c4000u, 0x00000000u, 0x3fc90c94u },
    { Fn::Atan, 0x421b061du, 0x00000000u, 0x3fc5c28cu },
    { Fn::Atan, 0xc110a326u, 0x00000000u, 0xbfbaf5b0u },
    { Fn::Atan, 0xc157a5aau, 0x00000000u, 0xbfbf9512u },
    { Fn::Atan, 0xc09bc553u, 0x00000000u, 0xbfaf20b0u },
    { Fn::Sin, 0x3f007bbcu, 0x00000000u, 0x3ef65054u },
    { Fn::Sin, 0x3f009aabu, 0x00000000u, 0x3ef6868fu },
    { Fn::Sin, 0x3f017334u, 0x00000000u, 0x3ef801c7u },
    { Fn::Atan2, 0x3f400000u, 0x3e072115u, 0x3fb2c4c1u },
    { Fn::Atan2, 0x3f400000u, 0x3e08d227u, 0x3fb27ec5u },
    { Fn::Atan2, 0x3f400000u, 0x3e09aab0u, 0x3fb25bcdu },
};

} // namespace

// Feeds each row through apply and compares raw bits with no tolerance. A new function needs an
// enumerator, a branch in apply and rows in the table.
TEST(DeterministicMathTest, ResultsMatchTheCorrectlyRoundedBitPatterns)
{
    for (const BitCase& c : kCases) {
        const float result = apply(c.fn, std::bit_cast<float>(c.a), std::bit_cast<float>(c.b));
        // Comparing as integers also tells +0 from -0, which compare equal as floats. The function
        // number is printed before std::hex takes effect, so it stays decimal while the inputs
        // appear in hexadecimal, as they stand in the table.
        EXPECT_EQ(std::bit_cast<uint32_t>(result), c.expected)
            << "function " << static_cast<int>(c.fn) << " of " << std::hex << c.a << ", " << c.b;
    }
}

// Needs no expected values: the functions are checked against themselves at x and -x. An argument
// reduction that rounds differently for negative inputs would show up here, even at inputs the
// table doesn't have.
TEST(DeterministicMathTest, SymmetriesHoldBitForBit)
{
    // A sweep of inputs spread over several turns of the circle.
    for (int i = 1; i < 4000; ++i) {
        // Runs from about -13.99 at i = 1 to about 14.39 at i = 3999, so both signs and several
        // quadrants are met. No step lands exactly on zero; signed zeros are left to the special
        // values.
        const float x = static_cast<float>(i) * 0.0071f - 14.0f;
        // Sine is odd: negating the input may change the sign bit of the result and nothing else.
        EXPECT_EQ(std::bit_cast<uint32_t>(detSin(-x)), std::bit_cast<uint32_t>(-detSin(x))) << x;
        // Cosine is even, so here the two results must be identical, sign included.
        EXPECT_EQ(std::bit_cast<uint32_t>(detCos(-x)), std::bit_cast<uint32_t>(detCos(x))) << x;
        EXPECT_EQ(std::bit_cast<uint32_t>(detAtan(-x)), std::bit_cast<uint32_t>(-detAtan(x))) << x;
        // With x fixed at a positive value, the arc tangent is odd in y.
        EXPECT_EQ(std::bit_cast<uint32_t>(detAtan2(-x, 2.5f)), std::bit_cast<uint32_t>(-detAtan2(x, 2.5f)))
            << x;
        const float s = detSin(x);
        const float c = detCos(x);
        // This one gets a tolerance, because the two squares and their sum are rounded again in
        // single precision. Floats just above 1 are about 1.19e-7 apart, so 2.5e-7 allows roughly
        // two such steps.
        EXPECT_NEAR(s * s + c * c, 1.0f, 2.5e-7f) << x;
    }
}

// Covers signed zeros, infinities, NaN and the ends of the domain, where a polynomial alone gives
// no proper answer and the code needs cases of its own.
TEST(DeterministicMathTest, SpecialValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The float nearest to pi lies slightly above it, which is why the table expects a tiny
    // negative sine for 0x40490fdb instead of zero. Halving or quartering it is exact, so pi / 2
    // and pi / 4 below are correctly rounded too.
    const float pi = std::numbers::pi_v<float>;
    // The sign bit has to be read directly, since -0.0f == 0.0f is true.
    EXPECT_TRUE(std::signbit(detSin(-0.0f)));
    EXPECT_EQ(detCos(0.0f), 1.0f);
    for (float bad : { inf, -inf, nan }) {
        // NaN equals nothing, itself included, so EXPECT_EQ could not check this.
        EXPECT_TRUE(std::isnan(detSin(bad)));
        EXPECT_TRUE(std::isnan(detCos(bad)));
    }
    // Members are in the order of the arguments, y before x.
    struct Atan2Case {
        float y, x, expected;
    };
    // On the negative x axis the sign of a zero y picks the side: 0 gives pi and -0 gives -pi. A
    // negative zero x counts as that axis as well. Three quarters of pi is worked out in double
    // and rounded once, as a product in float could end one step away.
    for (const Atan2Case& c : { Atan2Case { 0.0f, 1.0f, 0.0f }, Atan2Case { 0.0f, -1.0f, pi },
             Atan2Case { -0.0f, -1.0f, -pi }, Atan2Case { 0.0f, -0.0f, pi }, Atan2Case { 1.0f, 0.0f, pi / 2 },
             Atan2Case { -1.0f, 0.0f, -pi / 2 }, Atan2Case { inf, inf, pi / 4 },
             Atan2Case { -inf, -inf, static_cast<float>(-0.75 * std::numbers::pi) },
             Atan2Case { 1.0f, -inf, pi }, Atan2Case { inf, 5.0f, pi / 2 } })
        EXPECT_EQ(detAtan2(c.y, c.x), c.expected) << c.y << ", " << c.x;
    // The table above compares values and would accept either zero, so the sign is checked on its
    // own.
    EXPECT_TRUE(std::signbit(detAtan2(-0.0f, 1.0f)));
    // A NaN in either argument must come through, and not be lost in a comparison that picks the
    // quadrant.
    EXPECT_TRUE(std::isnan(detAtan2(nan, 1.0f)));
    EXPECT_TRUE(std::isnan(detAtan2(1.0f, nan)));
    EXPECT_EQ(detAtan(inf), pi / 2);
    // Exact comparisons: at the ends of the domain the results must be these very floats, with no
    // leftover from a square root or a subtraction.
    EXPECT_EQ(detAcos(1.0f), 0.0f);
    EXPECT_EQ(detAcos(-1.0f), pi);
    EXPECT_EQ(detAcos(0.0f), pi / 2);
    EXPECT_EQ(detAsin(1.0f), pi / 2);
    EXPECT_EQ(detAsin(-1.0f), -pi / 2);
    // The literal rounds to the first float above 1, so even the smallest step out of the domain
    // must give NaN and not be clamped to 1.
    EXPECT_TRUE(std::isnan(detAcos(1.0000001f)));
    EXPECT_TRUE(std::isnan(detAsin(-1.5f)));
}
