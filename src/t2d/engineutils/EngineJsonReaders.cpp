/*
 * Turns JSON arrays into engine vectors and colours: each reader has a plain array reader fill a
 * local buffer, then builds the value from it or falls back when that reports failure.
 */
#include "t2d/engineutils/EngineJsonReaders.h"

#include "t2d/utils/JsonReaders.h"

#include <rapidjson/document.h>

namespace t2d::utils
{

engine::Vec2 getJsonVec2(const rapidjson::Value& object, const std::string& key)
{
    float v[2];
    // The buffer starts uninitialised, so its elements may be read only once the reader has
    // returned true.
    return getJsonFloatArray(object, key, v, 2) ? engine::Vec2(v[0], v[1]) : engine::Vec2();
}

engine::Vec3 getJsonVec3(const rapidjson::Value& object, const std::string& key)
{
    float v[3];
    return getJsonFloatArray(object, key, v, 3) ? engine::Vec3(v[0], v[1], v[2]) : engine::Vec3();
}

engine::Color3B getJsonColor3B(
    const rapidjson::Value& object, const std::string& key, const engine::Color3B& defaultValue)
{
    uint8_t c[3];
    return getJsonByteArray(object, key, c, 3) ? engine::Color3B(c[0], c[1], c[2]) : defaultValue;
}

engine::Color4B getJsonColor4B(
    const rapidjson::Value& object, const std::string& key, const engine::Color4B& defaultValue)
{
    uint8_t c[4];
    return getJsonByteArray(object, key, c, 4) ? engine::Color4B(c[0], c[1], c[2], c[3]) : defaultValue;
}

} // namespace t2d::utils
