/*
 * Reads typed members out of a parsed JSON object. Each getter looks its key up through one
 * helper, which gives null for a missing key or a value that is no object, then checks the type
 * before converting. A mismatch yields false, an empty string or the caller's default, so callers
 * need no checks of their own.
 */
#include "t2d/utils/JsonReaders.h"

#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace t2d::utils
{

namespace
{

const rapidjson::Value* findMember(const rapidjson::Value& object, const std::string& key)
{
    if (!object.IsObject())
        return nullptr;
    // StringRef borrows the key's characters without copying them, which is enough because the
    // temporary value lives only for this lookup.
    auto it = object.FindMember(rapidjson::Value(rapidjson::StringRef(key.data(), key.size())));
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const char* const FLOATS_MESSAGE = "Value could not be read while reading JSON. Using default value instead.";

} // namespace

bool getJsonFloatArray(const rapidjson::Value& object, const std::string& key, float* out, size_t count)
{
    const rapidjson::Value* value = findMember(object, key);
    // count is a minimum: further elements are ignored.
    if (!value || !value->IsArray() || value->Size() < count)
        return false;
    // All elements are checked before the first is written, so out stays untouched when the result
    // is false.
    for (rapidjson::SizeType i = 0; i < count; ++i)
        if (!(*value)[i].IsNumber())
            return false;
    for (rapidjson::SizeType i = 0; i < count; ++i)
        out[i] = static_cast<float>((*value)[i].GetDouble());
    return true;
}

bool getJsonByteArray(const rapidjson::Value& object, const std::string& key, uint8_t* out, size_t count)
{
    const rapidjson::Value* value = findMember(object, key);
    if (!value || !value->IsArray() || value->Size() < count)
        return false;
    for (rapidjson::SizeType i = 0; i < count; ++i)
        if (!(*value)[i].IsInt())
            return false;
    // Keeps the low eight bits rather than clamping: 300 becomes 44 and -1 becomes 255.
    for (rapidjson::SizeType i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint32_t>((*value)[i].GetInt()) & 0xFFu);
    return true;
}

bool getJsonTrue(const rapidjson::Value& object, const std::string& key)
{
    const rapidjson::Value* value = findMember(object, key);
    // Only the literal true counts; 1 and "true" give false.
    return value && value->IsTrue();
}

bool getJsonBool(const rapidjson::Value& object, const std::string& key, bool defaultValue)
{
    const rapidjson::Value* value = findMember(object, key);
    return value && value->IsBool() ? value->GetBool() : defaultValue;
}

int getJsonInt(const rapidjson::Value& object, const std::string& key, int defaultValue)
{
    const rapidjson::Value* value = findMember(object, key);
    // A number written as 5.0, or one beyond the int range such as 3000000000, is not an int here
    // and gives the default.
    return value && value->IsInt() ? value->GetInt() : defaultValue;
}

float getJsonFloat(const rapidjson::Value& object, const std::string& key, float defaultValue)
{
    const rapidjson::Value* value = findMember(object, key);
    return value && value->IsNumber() ? static_cast<float>(value->GetDouble()) : defaultValue;
}

uint64_t getJsonUint64(const rapidjson::Value& object, const std::string& key, uint64_t defaultValue)
{
    const rapidjson::Value* value = findMember(object, key);
    // Negative numbers and fractions give the default.
    return value && value->IsUint64() ? value->GetUint64() : defaultValue;
}

std::string getJsonString(const rapidjson::Value& object, const std::string& key)
{
    const rapidjson::Value* value = findMember(object, key);
    // A missing member and an empty text look the same to the caller.
    return value && value->IsString() ? std::string(value->GetString()) : std::string();
}

std::vector<float> getJsonFloats(
    const rapidjson::Value& object, const std::string& key, const std::vector<float>& defaults)
{
    const rapidjson::Value* value = findMember(object, key);
    // An absent key is normal and not logged; a malformed value is.
    if (!value)
        return defaults;
    if (!value->IsArray() || value->Size() != 4) {
        logger_log(3, "%s", FLOATS_MESSAGE);
        return defaults;
    }
    // The result keeps the length of defaults, although the array must have exactly four elements:
    // two defaults take the first two numbers, and with six the last two stay as they were.
    std::vector<float> result = defaults;
    for (size_t i = 0; i < result.size() && i < 4; ++i) {
        const rapidjson::Value& element = (*value)[static_cast<rapidjson::SizeType>(i)];
        if (!element.IsNumber()) {
            logger_log(3, "%s", FLOATS_MESSAGE);
            // Returns the untouched defaults, not result, which may already hold some of the
            // numbers read.
            return defaults;
        }
        result[i] = static_cast<float>(element.GetDouble());
    }
    return result;
}

} // namespace t2d::utils
