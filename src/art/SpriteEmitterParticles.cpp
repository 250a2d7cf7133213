#include "art/SpriteEmitterParticles.h"

#include "t2d/utils/logger.h"

#include <cmath>
#include <rapidjson/document.h>

namespace art
{

namespace
{

void readNumber(const rapidjson::Value& root, const char* key, float& out)
{
    const auto it = root.FindMember(key);
    if (it == root.MemberEnd() || !it->value.IsNumber())
        return;
    const auto value = static_cast<float>(it->value.GetDouble());
    if (std::isfinite(value))
        out = value;
}

void readString(const rapidjson::Value& root, const char* key, std::string& out)
{
    const auto it = root.FindMember(key);
    if (it != root.MemberEnd() && it->value.IsString())
        out.assign(it->value.GetString(), it->value.GetStringLength());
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
    readString(root, "tile-name", particles.tileName);
    readString(root, "anim-name", particles.animName);
    readNumber(root, "start-opacity", particles.startOpacity);
    readNumber(root, "delta-opacity", particles.deltaOpacity);
    readNumber(root, "emit-distance", particles.emitDistance);
    readNumber(root, "initial-position-randomness", particles.initialPositionRandomness);
    if (!(particles.emitDistance >= kMinEmitDistance)) {
        logger_log(3, "SpriteEmitterParticles: %s: emit-distance %g is below %g", source.c_str(),
            static_cast<double>(particles.emitDistance), static_cast<double>(kMinEmitDistance));
        return std::nullopt;
    }
    return particles;
}

} // namespace art
