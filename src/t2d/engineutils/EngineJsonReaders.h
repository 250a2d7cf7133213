// Readers of JSON members that hold the engine's vector and colour values,
// built on the plain readers of JsonReaders.
#pragma once

#include "engine/Math.h"
#include "engine/Types.h"

#include <rapidjson/fwd.h>
#include <string>

namespace t2d::utils
{

// An array of at least two (three) numbers: its first elements as floats;
// zero otherwise.
engine::Vec2 getJsonVec2(const rapidjson::Value& object, const std::string& key);
engine::Vec3 getJsonVec3(const rapidjson::Value& object, const std::string& key);
// An array of at least three (four) 32-bit integers, the low 8 bits of each;
// the default otherwise.
engine::Color3B getJsonColor3B(
    const rapidjson::Value& object, const std::string& key, const engine::Color3B& defaultValue);
engine::Color4B getJsonColor4B(
    const rapidjson::Value& object, const std::string& key, const engine::Color4B& defaultValue);

} // namespace t2d::utils
