// The one source of presentation randomness: broken terrain joins, side-terrain
// variations, tree positions and frames, animation start phases. It never feeds the
// game state (the rules draw from their own seeded die), so it is process-wide like
// the C library's generator it stands in for; tests and pictures seed it to get the
// same map twice. A small xorshift generator: the same numbers on every machine.
#pragma once

#include <cstdint>

namespace t2d::utils
{

class PresentationRandom
{
public:
    explicit PresentationRandom(uint64_t seed = 1) { setSeed(seed); }

    void setSeed(uint64_t seed);
    // 0 .. 2^31 - 1, as the C library's rand.
    int32_t next() { return static_cast<int32_t>(next32() >> 1); }
    // A full 32-bit value, for start phases (value / 2^32 lies in [0, 1)).
    // Inline: the map build's tree placement draws two per try, millions per map.
    uint32_t next32()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }

private:
    uint64_t state_ = 0;
};

// The process-wide source every presentation draw goes through.
PresentationRandom& presentationRandom();

} // namespace t2d::utils
