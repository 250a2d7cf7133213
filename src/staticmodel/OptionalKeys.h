// Reads the optional keys of one JSON object of the mod's data: a value of the wrong type
// keeps the default and is reported with what the object is and the key, so one slip in a
// file does not stop the mod from loading.
#pragma once

#include "t2d/utils/Geometry.h"

#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace staticmodel
{

class OptionalKeys
{
public:
    // `prefix` starts every warning, e.g. "Model 'data/models/tank.json': ".
    OptionalKeys(const rapidjson::Value& root, std::string prefix);

    void warn(const std::string& key, const char* wanted) const;
    // The key's value, or null when the key or the object is missing.
    const rapidjson::Value* find(const char* key) const;
    void number(const char* key, float& out) const;
    void integer(const char* key, int& out) const;
    // A whole number of at least 0.
    void count(const char* key, int& out) const;
    void boolean(const char* key, bool& out) const;
    // [x, y, z] points; a point that is no such array is reported and left out.
    void points(const char* key, std::vector<t2d::utils::Vec3>& out) const;

private:
    const rapidjson::Value& root_;
    std::string prefix_;
};

} // namespace staticmodel
