// The shared blinking clock of the HUD's highlights: every highlight that blinks reads
// the same value, so they all blink in step.
#pragma once

#include <cmath>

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

    float phase = 0.0f;
    float value = 0.0f;
};

} // namespace gameui
