// One loaded sound: its OpenAL buffer and what its definition says about playing it.
// Owned by the sound manager and kept for the whole run.
#pragma once

#include <cstdint>

namespace sound
{

struct SoundBuffer {
    // The OpenAL buffer name.
    uint32_t buffer = 0;
    bool looping = false;
    float gain = 1.0f;
    // Bytes of PCM data handed to OpenAL (bounded by the sample loader, so it fits).
    int32_t size = 0;
};

} // namespace sound
