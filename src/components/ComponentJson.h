// What the component factories share for the numbers and names they read and
// write, so that every value they accept can be written back and read again.
#pragma once

#include "state/JsonWriter.h"
#include "staticmodel/EnumNames.h"
#include "t2d/utils/InternedString.h"

#include <string>

namespace components
{

// The number narrowed to a float; false when it lies outside the float range
// (it would become infinite, which JSON cannot hold).
bool toFloat(double value, float& out);
// The whole text, a NUL inside it included.
void writeText(state::JsonWriter& writer, const std::string& text);
// The interned name's whole text; the name must not be null.
void writeName(state::JsonWriter& writer, t2d::utils::InternedString name);
// The key named text among names, numbered from 1 on (0 stands for no key
// awaited); false when no name matches.
template <class Key> bool findKey(std::span<const char* const> names, std::string_view text, Key& out)
{
    int index = staticmodel::findEnumName(names, text);
    if (index < 0)
        return false;
    out = static_cast<Key>(index + 1);
    return true;
}
// The interned text of a token's characters.
t2d::utils::InternedString internToken(const char* text, size_t length);

} // namespace components
