/*
 * Turns one parsed JSON object into the parameters of a trail effect. The struct starts with its
 * defaults, and a key overwrites its field only when the value has a usable type, so one bad key
 * costs that key alone. Only a root that is no object or a too small emit distance rejects the
 * whole effect.
 */
#include "art/SpriteEmitterParticles.h"

#include "t2d/utils/logger.h"

#include <cmath>
#include <rapidjson/document.h>

namespace art
{

namespace
{

// A value of the wrong type keeps the default and is reported with the file and the key, as a
// model's are: a mod's author learns why the trail looks wrong.
void readNumber(const rapidjson::Value& root, const char* key, float& out, const std::string& source)
{
    const auto it = root.FindMember(key);
    if (it == root.MemberEnd())
        return;
    if (!it->value.IsNumber()) {
        logger_log(3, "SpriteEmitterParticles: %s: '%s' is not a number; ignored", source.c_str(), key);
        return;
    }
    // The check follows the narrowing because a number such as 1e39 is finite as a double but not
    // as a float.
    const auto value = static_cast<float>(it->value.GetDouble());
    if (std::isfinite(value))
        out = value;
    else
        logger_log(3, "SpriteEmitterParticles: %s: '%s' is too large; ignored", source.c_str(), key);
}

void readString(const rapidjson::Value& root, const char* key, std::string& out, const std::string& source)
{
    const auto it = root.FindMember(key);
    if (it == root.MemberEnd())
        return;
    // Copying by length keeps a text whole even if it contains a zero character.
    if (it->value.IsString())
        out.assign(it->value.GetString(), it->value.GetStringLength());
    else
        logger_log(3, "SpriteEmitterParticles: %s: '%s' is not a text; ignored", source.c_str(), key);
}

} // namespace

std::optional<SpriteEmitterParticles> SpriteEmitterParticles::read(
    const rapidjson::Value& root, t2d::utils::InternedString name, const std::string& source)
{
    SpriteEmitterParticles particles;
    particles.name = name;
    if (!root.IsObject()) {
        logger_log(3, "SpriteEmitterParticles: %s holds no object", source.c_str());
        return std::nullopt;
    }
    readString(root, "tile-name", particles.tileName, source);
    readString(root, "anim-name", particles.animName, source);
    readNumber(root, "start-opacity", particles.startOpacity, source);
    readNumber(root, "delta-opacity", particles.deltaOpacity, source);
    readNumber(root, "emit-distance", particles.emitDistance, source);
    readNumber(root, "initial-position-randomness", particles.initialPositionRandomness, source);
    // Checked after reading, so it covers the default too: a missing key passes with 0.08, while
    // 0, -1 or 0.0005 is refused. A zero or negative distance would never move the emitter's next
    // emission forward.
    if (!(particles.emitDistance >= kMinEmitDistance)) {
        logger_log(3, "SpriteEmitterParticles: %s: emit-distance %g is below %g", source.c_str(),
            static_cast<double>(particles.emitDistance), static_cast<double>(kMinEmitDistance));
        return std::nullopt;
    }
    return particles;
}

} // namespace art
