// Reads the members of one node object of a window layout file, each checked for its
// type: a member of the wrong type is reported to the loader (naming the node) and
// read as absent. Remembers which members were read, so the rest can be reported as
// unknown keys.
#pragma once

#include "engine/Types.h"

#include <rapidjson/document.h>
#include <set>
#include <string>

namespace engine
{

class LayoutLoader;

class LayoutNodeReader
{
public:
    LayoutNodeReader(LayoutLoader& loader, const rapidjson::Value& object, std::string path);

    const std::string& path() const { return path_; }
    bool has(const char* key) const;
    // Each returns false, `out` untouched, when the member is absent or (reported) of
    // another type.
    bool string(const char* key, std::string& out);
    bool boolean(const char* key, bool& out);
    bool number(const char* key, float& out);
    // A whole number within [low, high].
    bool integer(const char* key, int& out, int low, int high);
    bool vec2(const char* key, Vec2& out);
    bool size(const char* key, Size& out);
    bool rect(const char* key, Rect& out);
    bool color3(const char* key, Color3B& out);
    // Three or four channels (alpha 255 when left out).
    bool color4(const char* key, Color4B& out);
    // The member when it is an object or an array (reported otherwise), else null.
    const rapidjson::Value* object(const char* key);
    const rapidjson::Value* array(const char* key);
    // One of `names` (its index); reported when another text.
    bool choice(const char* key, std::initializer_list<const char*> names, int& out);

    // Reports every member no reader asked for.
    void reportUnknownKeys();
    void problem(const std::string& text);

private:
    const rapidjson::Value* member(const char* key);
    bool numbers(const char* key, float* out, size_t count, size_t countMax, size_t& got);

    LayoutLoader& loader_;
    const rapidjson::Value& object_;
    std::string path_;
    std::set<std::string> used_;
};

} // namespace engine
