// The parameters of one sprite-trail effect, read once from its file under
// "data/emitters/" and kept by the sprite-particle manager for the whole run.
#pragma once

#include "t2d/utils/InternedString.h"

#include <optional>
#include <rapidjson/fwd.h>
#include <string>

namespace art
{

struct SpriteEmitterParticles {
    // Closer particles would let one step of a unit place particles without end.
    static constexpr float kMinEmitDistance = 0.001f;

    // Every key is optional; a value of another type, or a number that is not finite,
    // counts as absent. An emit distance below kMinEmitDistance refuses the file
    // (nothing, with a warning naming the source).
    static std::optional<SpriteEmitterParticles> read(
        const rapidjson::Value& root, t2d::utils::InternedString name, const std::string& source);

    // The sprite frame of each particle.
    std::string tileName;
    // When the tile name is empty: each particle shows frame 1 of this frame animation.
    std::string animName;
    float startOpacity = 0.0f;
    // Per 10 units of step time; negative fades out.
    float deltaOpacity = 0.0f;
    t2d::utils::InternedString name;
    // Hex-grid units between two particles along the path.
    float emitDistance = 0.08f;
    // Size of the random offset of a new particle, in hex-grid units.
    float initialPositionRandomness = 0.0f;
};

} // namespace art
