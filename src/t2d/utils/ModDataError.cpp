/*
 * Checks parsed JSON one value at a time and turns the first breach into a ModDataError. The
 * readers look members up through findMember, judge presence and type, and report through
 * failModData, whose exception unwinds the whole build up to tryReadModData. The where text passed
 * along, extended by memberPath and elementPath, is what places the fault in the logged reason.
 */
#include "t2d/utils/ModDataError.h"

#include "t2d/utils/EnumNames.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

// Only ModDataError is caught; other exceptions pass through. Whatever build stored before it
// threw stays as it is, so the caller must be ready to discard a partial result.
bool tryReadModData(const std::string& file, const std::function<void()>& build)
{
    try {
        build();
        return true;
    } catch (const ModDataError& error) {
        logger_log(3, "Invalid data '%s': %s", file.c_str(), error.what());
        return false;
    }
}

void failModData(const std::string& where, const std::string& problem)
{
    // With where "campaigns[0]" the reason reads "campaigns[0]: 'name' is missing"; an empty
    // where, for the top level, leaves out the colon too.
    throw ModDataError(where.empty() ? problem : where + ": " + problem);
}

const rapidjson::Value* findMember(const rapidjson::Value& object, const char* key)
{
    // FindMember requires an object, so other types are turned away first. A member holding JSON
    // null is still found, which makes the optional readers fail on it rather than give their
    // default.
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value& requireObject(const rapidjson::Value& value, const std::string& where)
{
    if (!value.IsObject())
        failModData(where, "must be an object");
    return value;
}

const rapidjson::Value& requireArray(const rapidjson::Value& value, const std::string& where)
{
    if (!value.IsArray())
        failModData(where, "must be an array");
    return value;
}

// A value that is not an object is also reported as a missing key, so call requireObject first
// where the reason should tell the two apart.
const rapidjson::Value& requireMember(
    const rapidjson::Value& object, const char* key, const std::string& where)
{
    const rapidjson::Value* member = findMember(object, key);
    if (!member)
        failModData(where, std::string("'") + key + "' is missing");
    return *member;
}

std::string requireString(const rapidjson::Value& object, const char* key, const std::string& where)
{
    const rapidjson::Value& member = requireMember(object, key, where);
    if (!member.IsString())
        failModData(where, std::string("'") + key + "' must be a string");
    return member.GetString();
}

std::string optionalString(const rapidjson::Value& object, const char* key, const std::string& where,
    const std::string& defaultValue)
{
    const rapidjson::Value* member = findMember(object, key);
    if (!member)
        return defaultValue;
    if (!member->IsString())
        failModData(where, std::string("'") + key + "' must be a string");
    return member->GetString();
}

bool optionalBool(
    const rapidjson::Value& object, const char* key, const std::string& where, bool defaultValue)
{
    const rapidjson::Value* member = findMember(object, key);
    if (!member)
        return defaultValue;
    if (!member->IsBool())
        failModData(where, std::string("'") + key + "' must be a boolean");
    return member->GetBool();
}

int32_t optionalInt(
    const rapidjson::Value& object, const char* key, const std::string& where, int32_t defaultValue)
{
    const rapidjson::Value* member = findMember(object, key);
    if (!member)
        return defaultValue;
    // 5 passes, while 5.0 and 2147483648 are refused rather than rounded or cut.
    if (!member->IsInt())
        failModData(where, std::string("'") + key + "' must be an integer");
    return member->GetInt();
}

float optionalNumber(
    const rapidjson::Value& object, const char* key, const std::string& where, float defaultValue)
{
    const rapidjson::Value* member = findMember(object, key);
    if (!member)
        return defaultValue;
    if (!member->IsNumber())
        failModData(where, std::string("'") + key + "' must be a number");
    // GetDouble accepts integers as well; the narrowing rounds, so 16777217 becomes 16777216.
    return static_cast<float>(member->GetDouble());
}

float requireNumber(const rapidjson::Value& object, const char* key, const std::string& where)
{
    const rapidjson::Value& member = requireMember(object, key, where);
    if (!member.IsNumber())
        failModData(where, std::string("'") + key + "' must be a number");
    return static_cast<float>(member.GetDouble());
}

// An unknown name does not throw: it comes back in unknownName for the caller to judge, while an
// absent member leaves that null. The pointer refers to the JSON value's own text, so it must not
// outlive the document.
EnumMember readEnumMember(const rapidjson::Value& object, const char* key, std::span<const char* const> names,
    const std::string& where)
{
    EnumMember result;
    const rapidjson::Value* member = findMember(object, key);
    if (!member)
        return result;
    if (!member->IsString())
        failModData(where, std::string("'") + key + "' must be a string");
    result.index = t2d::utils::findEnumName(names, member->GetString());
    if (result.index < 0)
        result.unknownName = member->GetString();
    return result;
}

std::string memberPath(const std::string& where, const char* key)
{
    return where.empty() ? std::string(key) : where + "." + key;
}

// The index is written as given, so 2 after "hexterrains" yields "hexterrains[2]".
std::string elementPath(const std::string& where, size_t index)
{
    return where + "[" + std::to_string(index) + "]";
}

} // namespace staticmodel
