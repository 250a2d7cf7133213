/*
 * Keeps one copy of each distinct text in a process-wide map and gives out handles to the cell
 * stored beside it. The JSON readers check the type of a value first and then go through the same
 * interning call, so a name read from data equals the same name interned from code. Printing and
 * C-string access follow the cell back to the stored text.
 */
#include "t2d/utils/InternedString.h"

#include <cassert>
#include <ostream>
#include <rapidjson/document.h>
#include <unordered_map>

namespace t2d::utils
{

namespace
{

// Nodes of an unordered_map never move, so the addresses of a key and its
// cell stay valid for the rest of the run; entries are never removed.
std::unordered_map<std::string, InternedStringCell>& pool()
{
    // Built on the first call, so interning works even during the static initialisation of other
    // files.
    static std::unordered_map<std::string, InternedStringCell> instance;
    return instance;
}

} // namespace

InternedString internString(const std::string& text)
{
    auto& entries = pool();
    auto it = entries.find(text);
    if (it == entries.end()) {
        it = entries.emplace(text, InternedStringCell {}).first;
        // Set after the insertion, because the cell must point at the map's own key and not at the
        // caller's text, which may soon be gone.
        it->second.text = &it->first;
    }
    return InternedString(&it->second);
}

InternedString internString(const char* text)
{
    return internString(std::string(text));
}

const char* internedCString(InternedString handle)
{
    assert(!handle.isNull());
    return handle.cell()->text->c_str();
}

void printInternedString(std::ostream& stream, InternedString handle)
{
    stream << *handle.cell()->text;
}

InternedString readInternedStringMember(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return {};
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString())
        return {};
    return internString(std::string(it->value.GetString(), it->value.GetStringLength()));
}

void readInternedStringArray(const rapidjson::Value& value, std::vector<InternedString>& out)
{
    if (!value.IsArray())
        return;
    // Appends without clearing out or dropping repeats: ["a", 1, "a"] adds two equal handles.
    for (const auto& element : value.GetArray())
        if (element.IsString())
            out.push_back(internString(std::string(element.GetString(), element.GetStringLength())));
}

void readInternedStringArrayMember(
    const rapidjson::Value& object, const char* key, std::vector<InternedString>& out)
{
    if (!object.IsObject())
        return;
    auto it = object.FindMember(key);
    if (it != object.MemberEnd())
        readInternedStringArray(it->value, out);
}

} // namespace t2d::utils
