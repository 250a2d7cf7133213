// Readers of optional members of JSON objects: each returns the member's value
// converted to the type wanted, or a default when it is absent or of another type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace t2d::utils
{

// The first count elements of an array member that holds at least count
// numbers, as floats; false (out untouched) otherwise. The vector readers
// build on it.
bool getJsonFloatArray(const rapidjson::Value& object, const std::string& key, float* out, size_t count);
// The first count elements of an array member that holds at least count
// 32-bit integers, each reduced to its low 8 bits (256 gives 0, -1 gives 255);
// false (out untouched) otherwise. The colour readers build on it.
bool getJsonByteArray(const rapidjson::Value& object, const std::string& key, uint8_t* out, size_t count);

// True only for the literal true.
bool getJsonTrue(const rapidjson::Value& object, const std::string& key);
bool getJsonBool(const rapidjson::Value& object, const std::string& key, bool defaultValue);
// An integer written without fraction or exponent, within the int range.
int getJsonInt(const rapidjson::Value& object, const std::string& key, int defaultValue);
// Any number.
float getJsonFloat(const rapidjson::Value& object, const std::string& key, float defaultValue);
uint64_t getJsonUint64(const rapidjson::Value& object, const std::string& key, uint64_t defaultValue);
// The text up to its first NUL; empty when absent or not a string.
std::string getJsonString(const rapidjson::Value& object, const std::string& key);
// An array of exactly four numbers replacing the defaults one by one; anything
// else present is logged and gives the defaults.
std::vector<float> getJsonFloats(
    const rapidjson::Value& object, const std::string& key, const std::vector<float>& defaults);

} // namespace t2d::utils
