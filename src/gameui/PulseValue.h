// The shared blinking clock of the HUD's highlights: every highlight that blinks reads
// the same value, so they all blink in step.
#pragma once

#include <cmath>
#include <cstdint>

namespace gameui
{

class PulseValue
{
public:
    // Advances the wave; the value swings between 0.4 and 1.0 about every 1.4 s.
    float update(float dt)
    {
        phase = std::fmaf(dt, -4.488f, phase);
        if (phase < 0.0f)
            phase += 6.2831855f;
        value = std::fmaf(0.3f, std::sin(phase), 0.7f);
        return value;
    }
    // Back to full brightness, the top of the wave.
    void reset()
    {
        phase = 1.5707964f;
        value = 1.0f;
    }

    // A blinking sprite's 8-bit opacity for a value: value x 255 to the nearest integer,
    // halves to even (the default rounding mode), so 0.4 gives 102 and 1.0 gives 255.
    static uint8_t toOpacity(float value)
    {
        const float scaled = std::nearbyint(value * 255.0f);
        return static_cast<uint8_t>(scaled < 0.0f ? 0.0f : (scaled > 255.0f ? 255.0f : scaled));
    }

    float phase = 0.0f;
    float value = 0.0f;
};

} // namespace gameui
