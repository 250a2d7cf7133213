/*
 * Reads optional settings out of one JSON object into variables that the caller has already set to
 * their defaults. Each typed reader looks its key up through find and writes to its output only
 * when the value fits. A missing key is passed over in silence, while a misfit goes to warn and
 * leaves the output as it was.
 */
#include "staticmodel/OptionalKeys.h"

#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

namespace staticmodel
{

// The object is held by reference, so the document must outlive this reader. The prefix is kept as
// its own string.
OptionalKeys::OptionalKeys(const rapidjson::Value& root, std::string prefix)
    : root_(root)
    , prefix_(std::move(prefix))
{
}

void OptionalKeys::warn(const std::string& key, const char* wanted) const
{
    logger_log(3, "%s'%s' is not %s; ignored", prefix_.c_str(), key.c_str(), wanted);
}

const rapidjson::Value* OptionalKeys::find(const char* key) const
{
    // FindMember may only be called on an object, so any other root counts as having no keys.
    if (!root_.IsObject())
        return nullptr;
    auto it = root_.FindMember(key);
    return it == root_.MemberEnd() ? nullptr : &it->value;
}

void OptionalKeys::number(const char* key, float& out) const
{
    if (const rapidjson::Value* value = find(key)) {
        if (value->IsNumber())
            out = static_cast<float>(value->GetDouble());
        else
            warn(key, "a number");
    }
}

void OptionalKeys::integer(const char* key, int& out) const
{
    if (const rapidjson::Value* value = find(key)) {
        // A number written as 2.0 or one beyond 32 bits is no Int, so it is reported and not
        // rounded or cut.
        if (value->IsInt())
            out = value->GetInt();
        else
            warn(key, "an integer");
    }
}

void OptionalKeys::count(const char* key, int& out) const
{
    if (const rapidjson::Value* value = find(key)) {
        if (value->IsInt() && value->GetInt() >= 0)
            out = value->GetInt();
        else
            warn(key, "a whole number of at least 0");
    }
}

void OptionalKeys::boolean(const char* key, bool& out) const
{
    if (const rapidjson::Value* value = find(key)) {
        if (value->IsBool())
            out = value->GetBool();
        else
            warn(key, "a boolean");
    }
}

void OptionalKeys::points(const char* key, std::vector<t2d::utils::Vec3>& out) const
{
    const rapidjson::Value* value = find(key);
    if (!value)
        return;
    if (!value->IsArray()) {
        warn(key, "an array");
        return;
    }
    // Points are added behind whatever the vector already holds; it is not cleared first.
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i) {
        const rapidjson::Value& point = (*value)[i];
        // The size is tested before the elements are touched. Further elements are ignored: [1, 2,
        // 3, 4] gives the point (1, 2, 3).
        if (!point.IsArray() || point.Size() < 3 || !point[0].IsNumber() || !point[1].IsNumber()
            || !point[2].IsNumber()) {
            warn(fmt::format("{}[{}]", key, i), "an array of three numbers");
            // Later points move up, so an index in the output can be lower than the one in the
            // file.
            continue;
        }
        out.emplace_back(static_cast<float>(point[0].GetDouble()), static_cast<float>(point[1].GetDouble()),
            static_cast<float>(point[2].GetDouble()));
    }
}

} // namespace staticmodel
