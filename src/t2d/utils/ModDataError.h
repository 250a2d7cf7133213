// The failure of a mod table whose JSON breaks the file's structure (a missing
// required key, a value of the wrong type), with the checks that raise it. The
// mod loader catches it and refuses the mod with the reason, which names the key.
#pragma once

#include <cstdint>
#include <functional>
#include <rapidjson/fwd.h>
#include <span>
#include <stdexcept>
#include <string>

namespace staticmodel
{

class ModDataError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Runs build; when it throws a ModDataError, logs "Invalid data '<file>': <reason>"
// at warning level and returns false.
bool tryReadModData(const std::string& file, const std::function<void()>& build);

// Checks of the table readers. where names the value being read ("hexterrains[2]",
// "campaigns[0]") and starts the reason of the error they throw.
[[noreturn]] void failModData(const std::string& where, const std::string& problem);
// The member, or null when it is absent or the value is not an object.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* key);
// The value itself, which must be an object (array).
const rapidjson::Value& requireObject(const rapidjson::Value& value, const std::string& where);
const rapidjson::Value& requireArray(const rapidjson::Value& value, const std::string& where);
// A member that must be present, of any type.
const rapidjson::Value& requireMember(
    const rapidjson::Value& object, const char* key, const std::string& where);
// A member that must be present and a string.
std::string requireString(const rapidjson::Value& object, const char* key, const std::string& where);
// Members that may be absent (giving the default) but must have the stated type when present.
std::string optionalString(const rapidjson::Value& object, const char* key, const std::string& where,
    const std::string& defaultValue);
bool optionalBool(
    const rapidjson::Value& object, const char* key, const std::string& where, bool defaultValue);
// An integer written without fraction or exponent, within the int32 range.
int32_t optionalInt(
    const rapidjson::Value& object, const char* key, const std::string& where, int32_t defaultValue);
// Any number, in single precision.
float optionalNumber(
    const rapidjson::Value& object, const char* key, const std::string& where, float defaultValue);
// A member that must be present and a number.
float requireNumber(const rapidjson::Value& object, const char* key, const std::string& where);
// An optional member that names a value of an enumeration: index -1 when it is
// absent or names no value, and then unknownName points at the name it gave.
// A present member must be a string.
struct EnumMember {
    int index = -1;
    const char* unknownName = nullptr;
};
EnumMember readEnumMember(const rapidjson::Value& object, const char* key, std::span<const char* const> names,
    const std::string& where);
// "where.key", the where of a member's own checks.
std::string memberPath(const std::string& where, const char* key);
// "where[index]".
std::string elementPath(const std::string& where, size_t index);

} // namespace staticmodel
