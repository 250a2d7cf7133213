/*
 * Reads typed values out of one JSON object for LayoutLoader. Each read goes through member(),
 * which records the key as used. The typed readers share one contract: a missing key returns false
 * silently, a wrong value is reported and returns false, and `out` is written only on success.
 * Once everything has been read, reportUnknownKeys compares the object's keys with the recorded
 * ones.
 */
#include "engine/LayoutNodeReader.h"

#include "engine/LayoutLoader.h"

#include <cmath>
#include <fmt/format.h>

namespace engine
{

namespace
{
// Geometry beyond this is a damaged file, not a window.
constexpr float MAX_MAGNITUDE = 1.0e6f;
} // namespace

// object_ refers to the caller's JSON value, so the document must outlive the reader.
LayoutNodeReader::LayoutNodeReader(LayoutLoader& loader, const rapidjson::Value& object, std::string path)
    : loader_(loader)
    , object_(object)
    , path_(std::move(path))
{
}

void LayoutNodeReader::problem(const std::string& text)
{
    loader_.problem(path_, text);
}

// Does not mark the key as used; a typed read must still follow, or the key is reported as
// unknown.
bool LayoutNodeReader::has(const char* key) const
{
    return object_.HasMember(key);
}

const rapidjson::Value* LayoutNodeReader::member(const char* key)
{
    // Recorded before the lookup and whatever the type, so a value that is refused later is not
    // reported as an unknown key too.
    used_.insert(key);
    auto it = object_.FindMember(key);
    return it == object_.MemberEnd() ? nullptr : &it->value;
}

bool LayoutNodeReader::string(const char* key, std::string& out)
{
    const rapidjson::Value* v = member(key);
    if (!v)
        return false;
    if (!v->IsString()) {
        problem(fmt::format("'{}' must be a text", key));
        return false;
    }
    // Assigned with its length, so a text containing a null character is kept whole.
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool LayoutNodeReader::boolean(const char* key, bool& out)
{
    const rapidjson::Value* v = member(key);
    if (!v)
        return false;
    if (!v->IsBool()) {
        problem(fmt::format("'{}' must be true or false", key));
        return false;
    }
    out = v->GetBool();
    return true;
}

bool LayoutNodeReader::number(const char* key, float& out)
{
    const rapidjson::Value* v = member(key);
    if (!v)
        return false;
    // Written as a negated "at most", so that NaN, for which every comparison is false, is refused
    // as well.
    if (!v->IsNumber() || !(std::fabs(v->GetDouble()) <= MAX_MAGNITUDE)) {
        problem(fmt::format("'{}' must be a number of at most {} in size", key, MAX_MAGNITUDE));
        return false;
    }
    out = static_cast<float>(v->GetDouble());
    return true;
}

bool LayoutNodeReader::integer(const char* key, int& out, int low, int high)
{
    const rapidjson::Value* v = member(key);
    if (!v)
        return false;
    // IsInt comes first, so GetInt is never called on a value that does not fit an int. A number
    // written as 3.0 is stored as a double and refused.
    if (!v->IsInt() || v->GetInt() < low || v->GetInt() > high) {
        problem(fmt::format("'{}' must be a whole number from {} to {}", key, low, high));
        return false;
    }
    out = v->GetInt();
    return true;
}

// Reads an array of `count` to `countMax` numbers; `out` must have room for `countMax`. All
// elements are checked before the first is written, so a bad one leaves `out` and `got` untouched.
bool LayoutNodeReader::numbers(const char* key, float* out, size_t count, size_t countMax, size_t& got)
{
    const rapidjson::Value* v = member(key);
    if (!v)
        return false;
    bool ok = v->IsArray() && v->Size() >= count && v->Size() <= countMax;
    for (rapidjson::SizeType i = 0; ok && i < v->Size(); ++i)
        ok = (*v)[i].IsNumber() && std::fabs((*v)[i].GetDouble()) <= MAX_MAGNITUDE;
    if (!ok) {
        if (count == countMax)
            problem(fmt::format("'{}' must be an array of {} numbers", key, count));
        else
            problem(fmt::format("'{}' must be an array of {} or {} numbers", key, count, countMax));
        return false;
    }
    got = v->Size();
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i)
        out[i] = static_cast<float>((*v)[i].GetDouble());
    return true;
}

bool LayoutNodeReader::vec2(const char* key, Vec2& out)
{
    float f[2];
    size_t got = 0;
    if (!numbers(key, f, 2, 2, got))
        return false;
    out = Vec2(f[0], f[1]);
    return true;
}

bool LayoutNodeReader::size(const char* key, Size& out)
{
    float f[2];
    size_t got = 0;
    if (!numbers(key, f, 2, 2, got))
        return false;
    // Only sizes refuse negative numbers; vec2 and rect accept them.
    if (f[0] < 0 || f[1] < 0) {
        problem(fmt::format("'{}' must not be negative", key));
        return false;
    }
    out = Size(f[0], f[1]);
    return true;
}

bool LayoutNodeReader::rect(const char* key, Rect& out)
{
    float f[4];
    size_t got = 0;
    if (!numbers(key, f, 4, 4, got))
        return false;
    out = Rect(f[0], f[1], f[2], f[3]);
    return true;
}

bool LayoutNodeReader::color3(const char* key, Color3B& out)
{
    Color4B c;
    // Looks the key up without member() to refuse other lengths first: color4 would accept [1, 2,
    // 3, 4] and the fourth number would be lost.
    const rapidjson::Value* v = object_.HasMember(key) ? &object_[key] : nullptr;
    if (v && v->IsArray() && v->Size() != 3) {
        // member() has not run on this path, so the key is marked by hand; otherwise it would also
        // be reported as unknown.
        used_.insert(key);
        problem(fmt::format("'{}' must be an array of 3 whole numbers from 0 to 255", key));
        return false;
    }
    if (!color4(key, c))
        return false;
    out = Color3B(c.r, c.g, c.b);
    return true;
}

bool LayoutNodeReader::color4(const char* key, Color4B& out)
{
    const rapidjson::Value* v = member(key);
    if (!v)
        return false;
    bool ok = v->IsArray() && (v->Size() == 3 || v->Size() == 4);
    for (rapidjson::SizeType i = 0; ok && i < v->Size(); ++i)
        ok = (*v)[i].IsInt() && (*v)[i].GetInt() >= 0 && (*v)[i].GetInt() <= 255;
    if (!ok) {
        problem(fmt::format("'{}' must be an array of 3 or 4 whole numbers from 0 to 255", key));
        return false;
    }
    const auto channel = [&](rapidjson::SizeType i) { return static_cast<uint8_t>((*v)[i].GetInt()); };
    // Alpha is optional: [255, 128, 0] gives (255, 128, 0, 255).
    out = Color4B(channel(0), channel(1), channel(2), v->Size() == 4 ? channel(3) : 255);
    return true;
}

// Null means either missing or of the wrong type; only the second is reported. array() below works
// the same way.
const rapidjson::Value* LayoutNodeReader::object(const char* key)
{
    const rapidjson::Value* v = member(key);
    if (v && !v->IsObject()) {
        problem(fmt::format("'{}' must be an object", key));
        return nullptr;
    }
    return v;
}

const rapidjson::Value* LayoutNodeReader::array(const char* key)
{
    const rapidjson::Value* v = member(key);
    if (v && !v->IsArray()) {
        problem(fmt::format("'{}' must be an array", key));
        return nullptr;
    }
    return v;
}

// Sets `out` to the position of the text in `names`: "local" in { "plist", "local" } gives 1.
// Without a match `out` keeps the caller's default.
bool LayoutNodeReader::choice(const char* key, std::initializer_list<const char*> names, int& out)
{
    std::string text;
    if (!string(key, text))
        return false;
    int index = 0;
    std::string all;
    for (const char* name : names) {
        if (text == name) {
            out = index;
            return true;
        }
        // Collects the names for the message in case none matches. index++ is 0 for the first
        // name, which gets no comma: "'plist', 'local'".
        all += (index++ ? ", " : "") + std::string("'") + name + "'";
    }
    problem(fmt::format("'{}' must be one of {}", key, all));
    return false;
}

// Call it once, after the last read. It also catches keys that are valid elsewhere but that nobody
// asked for on this object.
void LayoutNodeReader::reportUnknownKeys()
{
    for (auto it = object_.MemberBegin(); it != object_.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (!used_.count(key))
            problem(fmt::format("unknown key '{}'", key));
    }
}

} // namespace engine
