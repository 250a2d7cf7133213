// The shared blinking clock of the HUD: its phase step as one fused multiply-add, the single
// wrap, the value's range, the reset to the top of the wave and the 8-bit opacity it gives.
#include "gameui/PulseValue.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

TEST(PulseValue, AdvancesThePhaseInOneFusedStepAndWrapsOnce)
{
    gameui::PulseValue pulse;
    pulse.phase = 3.0f;
    const float dt = 1.0f / 60.0f;
    const float value = pulse.update(dt);
    EXPECT_EQ(bitsOf(pulse.phase), bitsOf(std::fmaf(dt, -4.488f, 3.0f)));
    EXPECT_EQ(bitsOf(value), bitsOf(std::fmaf(0.3f, std::sin(pulse.phase), 0.7f)));
    EXPECT_EQ(value, pulse.value);

    // From 0 the first step goes below 0 and 2 pi is added once.
    gameui::PulseValue fromStart;
    fromStart.update(dt);
    EXPECT_EQ(bitsOf(fromStart.phase), bitsOf(std::fmaf(dt, -4.488f, 0.0f) + 6.2831855f));

    // A frame so long that one wrap is not enough leaves the phase below 0; later frames bring it back.
    gameui::PulseValue longFrame;
    longFrame.update(2.0f);
    EXPECT_LT(longFrame.phase, 0.0f);
    longFrame.update(dt);
    EXPECT_GT(longFrame.phase, 0.0f);

    // The value stays between 0.4 and 1.0 over a whole period.
    gameui::PulseValue wave;
    for (int i = 0; i < 120; ++i) {
        const float v = wave.update(dt);
        EXPECT_GE(v, 0.4f - 1e-6f);
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}

TEST(PulseValue, ResetGoesToTheTopOfTheWaveAndOpacityRoundsHalvesToEven)
{
    gameui::PulseValue pulse;
    pulse.update(0.3f);
    pulse.reset();
    EXPECT_EQ(pulse.phase, 1.5707964f);
    EXPECT_EQ(pulse.value, 1.0f);
    // The frame after the reset is still at full brightness.
    EXPECT_EQ(gameui::PulseValue::toOpacity(pulse.update(1.0f / 60.0f)), 255);

    struct Case {
        float value;
        int opacity;
    };
    for (const Case& c : { Case { 0.4f, 102 }, Case { 1.0f, 255 }, Case { 0.0f, 0 },
             // 0.5 x 255 = 127.5 exactly, the one half a value in range can give: to the even 128.
             Case { 0.5f, 128 },
             // Out of range values are clamped to the 8 bits.
             Case { 1.5f, 255 }, Case { -0.2f, 0 } })
        EXPECT_EQ(gameui::PulseValue::toOpacity(c.value), c.opacity) << c.value;
}
